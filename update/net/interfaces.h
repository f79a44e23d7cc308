// The five network service interfaces, through which the flash tool reaches its network clients.
//
// Each serves one instance at a time: a new one closes the one before. The members block, and are called at
// TPL_APPLICATION. The caller frees the handle buffers.
#pragma once

#include "uefi/protocols/ip4_config.h"

namespace update {
class DnsClient;
class HttpClient;
class PppoeService;
}  // namespace update

struct VELK_CABLE_PROTOCOL {
  static constexpr EFI_GUID kGuid = "AD5308BB-8507-4A42-A917-45370EDBCFFB"_guid;
  using Self = VELK_CABLE_PROTOCOL;

  EFI_HANDLE ImageHandle;
  EFI_STATUS(EFIAPI* DeviceHandle)(Self*, size_t* count, EFI_HANDLE** controllers);
  // Takes a DHCP lease. The caller frees the route table.
  EFI_STATUS(EFIAPI* Start)(Self*, EFI_HANDLE controller, EFI_IP4_IPCONFIG_DATA*);
  EFI_STATUS(EFIAPI* Cable_Stop)(Self*);
};
static_assert(sizeof(VELK_CABLE_PROTOCOL) == 4 * sizeof(uint64_t));

// The caller zeroes it and writes the login and the name servers; PPPOEInit fills in how the link is asked
// for. The service works on a copy, so the caller may wipe the record once PPPOEInit has returned, and the
// fields of the discovery's progress (ACName to CurrentProtocol) stay as the caller left them.
struct PPPOE_CONFIG {
  static constexpr size_t kMaxLoginLength = 40;
  using Login = std::array<char, kMaxLoginLength + 1>;

  const char* ServiceName;
  uint32_t ServiceNameLength;
  const uint8_t* ACName;
  uint32_t ACNameLength;
  const uint8_t* ACCookie;
  uint32_t ACCookieLength;
  uint32_t RetryCount;
  uint16_t CurrentProtocol;
  uint16_t ConfigRequestLength;
  uint16_t MRU;
  uint8_t AccmFlag;
  uint8_t MruFlag;
  uint8_t NameLength;
  uint8_t PasswordLength;
  Login Login_Name;
  Login Login_Password;
  // The name servers to ask for; zero leaves the choice to the peer.
  EFI_IPv4_ADDRESS PrimaryDns;
  EFI_IPv4_ADDRESS SecondaryDns;
};
static_assert(offsetof(PPPOE_CONFIG, Login_Name) == 58 && offsetof(PPPOE_CONFIG, PrimaryDns) == 140);
// Callers allocate this much.
static_assert(sizeof(PPPOE_CONFIG) <= 160);

struct VELK_PPPOE_PROTOCOL {
  static constexpr EFI_GUID kGuid = "22F737C9-F55B-4DAF-AC4E-D75EB60FE65A"_guid;
  using Self = VELK_PPPOE_PROTOCOL;

  EFI_HANDLE ImageHandle;
  EFI_HANDLE NetworkHandle;
  EFI_STATUS(EFIAPI* DeviceHandle)(Self*, size_t* count, EFI_HANDLE** controllers);
  // The service keeps a copy of the configuration, and wipes it when it ends.
  EFI_STATUS(EFIAPI* PPPOEInit)(Self*, EFI_HANDLE controller, update::PppoeService**, PPPOE_CONFIG*);
  EFI_STATUS(EFIAPI* Discovery)(Self*, update::PppoeService*);
  // EFI_INVALID_PARAMETER when the login is refused.
  EFI_STATUS(EFIAPI* Session)(Self*, update::PppoeService*, EFI_IPv4_ADDRESS* local, EFI_IPv4_ADDRESS* dns);
  // Ends the session and the service.
  EFI_STATUS(EFIAPI* PPPOE_Stop)(Self*, update::PppoeService*);
};
static_assert(sizeof(VELK_PPPOE_PROTOCOL) == 7 * sizeof(uint64_t));

struct VELK_DNS_PROTOCOL {
  static constexpr EFI_GUID kGuid = "523E5D4F-0EEA-44E3-9513-D15B92D20F96"_guid;
  using Self = VELK_DNS_PROTOCOL;

  EFI_HANDLE ImageHandle;
  EFI_HANDLE NetworkHandle;
  EFI_STATUS(EFIAPI* DNSDeviceHandle)(Self*, size_t* count, EFI_HANDLE** controllers);
  // Reads `gStationAddress` and `gDnsServerAddress`.
  EFI_STATUS(EFIAPI* DNSInit)(Self*, update::DnsClient**, const EFI_IPv4_ADDRESS* subnet_mask);
  EFI_STATUS(EFIAPI* DNSConnect)
  (Self*, EFI_HANDLE controller, const EFI_IP4_IPCONFIG_DATA* routes, update::DnsClient*);
  // These two leave the address in `gRemoteIP`. The second asks for `UpdateServerHostName`.
  EFI_STATUS(EFIAPI* GetIPbyName)(Self*, update::DnsClient*, const char* host);
  EFI_STATUS(EFIAPI* DNS_GetIdxIPbyName)(Self*, update::DnsClient*);
};
static_assert(sizeof(VELK_DNS_PROTOCOL) == 7 * sizeof(uint64_t));

struct VELK_HTTP_PROTOCOL {
  static constexpr EFI_GUID kGuid = "91B026B9-6411-4E82-8426-3AB17C27FC56"_guid;
  using Self = VELK_HTTP_PROTOCOL;

  EFI_HANDLE ImageHandle;
  EFI_HANDLE NetworkHandle;
  update::HttpClient* HTTPptr;  // Stored by the caller once it is connected.
  EFI_STATUS(EFIAPI* DeviceHandle)(Self*, size_t* count, EFI_HANDLE** controllers);
  // Always succeeds, but leaves the address alone unless the text is a dotted quad.
  EFI_STATUS(EFIAPI* HTTP_StrToIp)(const char16_t* text, EFI_IPv4_ADDRESS*);
  EFI_STATUS(EFIAPI* HTTPInit)
  (Self*, update::HttpClient**, const EFI_IPv4_ADDRESS* station, const EFI_IPv4_ADDRESS* subnet_mask);
  // Connects to `gRemoteIP`.
  EFI_STATUS(EFIAPI* HTTPConnect)
  (Self*, EFI_HANDLE controller, const EFI_IP4_IPCONFIG_DATA* routes, update::HttpClient*);
  // Leaves the newest release in the client's `IdexDataptr`.
  EFI_STATUS(EFIAPI* HTTP_GetIdx)(Self*, update::HttpClient*, const char* host, const char* path);
  void* Reserved;
  EFI_STATUS(EFIAPI* HTTP_Disconnect)(Self*, update::HttpClient*);
};
static_assert(sizeof(VELK_HTTP_PROTOCOL) == 10 * sizeof(uint64_t));

struct VELK_DOWNLOAD_FILE_PROTOCOL {
  static constexpr EFI_GUID kGuid = "F43B7AC1-F230-4037-B208-095D64858CB6"_guid;

  update::HttpClient* HTTPptr;  // Stored by the caller once it is connected.
  // Only with `unzip` is there an image, which the caller frees.
  EFI_STATUS(EFIAPI* Download_File)
  (VELK_DOWNLOAD_FILE_PROTOCOL*, const char* host, const char* path, BOOLEAN unzip, BOOLEAN copy_to_usb,
   uint8_t** image, uint64_t* size);
  const char16_t* gStg2BackupFileNames1;  // The name of the copies on USB drives.
};
static_assert(sizeof(VELK_DOWNLOAD_FILE_PROTOCOL) == 3 * sizeof(uint64_t));

namespace update {

// The addresses that pass between the clients and their caller, which the interfaces' members take from here
// and leave here. There is one set, kept with the interfaces.
struct NetworkCells {
  EFI_IPv4_ADDRESS gStationAddress;
  EFI_IPv4_ADDRESS gDnsServerAddress;
  EFI_IPv4_ADDRESS gRemoteIP;
};

struct NetworkInterfaces {
  VELK_CABLE_PROTOCOL* cable;
  VELK_PPPOE_PROTOCOL* pppoe;
  VELK_DNS_PROTOCOL* dns;
  VELK_HTTP_PROTOCOL* http;
  VELK_DOWNLOAD_FILE_PROTOCOL* download;
  NetworkCells* cells;
};

// Installs the five together on one handle and opens them, unless that has been done.
EFI_STATUS InstallNetworkProtocols(NetworkInterfaces& opened);

// Ends the DNS instance, for which its interface has no member.
void CloseDnsClient();

}  // namespace update
