#include "update/net/interfaces.h"

#include "engine/core/driver_instance.h"
#include "uefi/text.h"
#include "update/net/cable_service.h"
#include "update/net/dns_client.h"
#include "update/net/http_client.h"
#include "update/net/pppoe_service.h"
#include "update/net/usb_copy.h"
#include "update/net/zip.h"
#include "update/settings.h"

namespace update {

namespace {

using uefi::Method;

// The largest image we take (`kMaxDownloadSize`) comes within the deadline at some 75 KiB/s, a small one at
// any speed a user would wait for; below the rate, which is that of a line that barely works, the download
// would not end in any time worth waiting.
constexpr TransferBounds kDownloadBounds = {.deadline = uefi::Seconds(15 * 60),
                                            .min_bytes_per_window = 20 << 10};

EFI_STATUS LocateControllers(const EFI_GUID& protocol, size_t* count, EFI_HANDLE** handles,
                             std::string_view failure_line) {
  const EFI_STATUS status = gBS->LocateHandleBuffer(ByProtocol, &protocol, nullptr, count, handles);
  return EFI_ERROR(status) ? Failed(failure_line, status) : status;
}

class CableInterface : public VELK_CABLE_PROTOCOL {
 public:
  CableInterface()
      : VELK_CABLE_PROTOCOL{.DeviceHandle = Method<&CableInterface::Cable_DeviceHandle>,
                            .Start = Method<&CableInterface::StartService>,
                            .Cable_Stop = Method<&CableInterface::StopService>} {}

 private:
  EFI_STATUS Cable_DeviceHandle(size_t* count, EFI_HANDLE** handles) {
    return LocateControllers(EFI_IP4_CONFIG_PROTOCOL::kGuid, count, handles,
                             "Locate Handle Buffer support Ip4 Config = %r\n");
  }

  EFI_STATUS StartService(EFI_HANDLE controller, EFI_IP4_IPCONFIG_DATA* lease) {
    if (!controller) return EFI_ABORTED;
    auto* dhcp = uefi::Get<EFI_IP4_CONFIG_PROTOCOL>(controller);
    if (!dhcp) return Failed("Locate Ip4 Config Protocol Fail\n", EFI_UNSUPPORTED);
    const EFI_STATUS status = service_.emplace(*dhcp).Cable_Start(*lease);
    if (EFI_ERROR(status)) service_.reset();
    return status;
  }

  EFI_STATUS StopService() {
    service_.reset();
    return EFI_SUCCESS;
  }

  std::optional<CableService> service_;
};

class PppoeInterface : public VELK_PPPOE_PROTOCOL {
 public:
  PppoeInterface()
      : VELK_PPPOE_PROTOCOL{.DeviceHandle = Method<&PppoeInterface::PPPOE_DeviceHandle>,
                            .PPPOEInit = Method<&PppoeInterface::Init>,
                            .Discovery = Method<&PppoeInterface::Discover>,
                            .Session = Method<&PppoeInterface::Negotiate>,
                            .PPPOE_Stop = Method<&PppoeInterface::Stop>} {}

 private:
  EFI_STATUS PPPOE_DeviceHandle(size_t* count, EFI_HANDLE** handles) {
    return LocateControllers(EFI_MANAGED_NETWORK_PROTOCOL::kServiceBinding, count, handles,
                             "Error: Locate Handle Buffer = %r\n");
  }

  EFI_STATUS Init(EFI_HANDLE controller, PppoeService** service, PPPOE_CONFIG* configuration) {
    DebugPrint("PPPOE Start\n");
    if (!controller) return EFI_ABORTED;
    if (!service || !configuration) return EFI_INVALID_PARAMETER;
    CompletePppoeConfiguration(*configuration);
    const EFI_STATUS status =
        service_.emplace().PPPOE_InitEnvironment(controller, ImageHandle, *configuration);
    if (EFI_ERROR(status)) service_.reset();
    *service = service_ ? &*service_ : nullptr;
    return service_ ? status : Failed("PPPOE Environment Init Fail = %r\n", status);
  }

  EFI_STATUS Discover(PppoeService* service) { return service->PPPOE_Discovery(); }

  EFI_STATUS Negotiate(PppoeService* service, EFI_IPv4_ADDRESS* local, EFI_IPv4_ADDRESS* dns) {
    return service->PPPOE_Session(*local, *dns);
  }

  EFI_STATUS Stop(PppoeService*) {
    service_.reset();
    return EFI_SUCCESS;
  }

  std::optional<PppoeService> service_;
};

class DnsInterface : public VELK_DNS_PROTOCOL {
 public:
  explicit DnsInterface(NetworkCells& cells)
      : VELK_DNS_PROTOCOL{.DNSDeviceHandle = Method<&DnsInterface::DeviceHandle>,
                          .DNSInit = Method<&DnsInterface::Init>,
                          .DNSConnect = Method<&DnsInterface::Connect>,
                          .GetIPbyName = Method<&DnsInterface::DNS_GetIPbyName>,
                          .DNS_GetIdxIPbyName = Method<&DnsInterface::ResolveUpdateServer>},
        cells_(cells) {}

  void Close() { client_.reset(); }

 private:
  EFI_STATUS DeviceHandle(size_t* count, EFI_HANDLE** handles) {
    return LocateControllers(EFI_UDP4_PROTOCOL::kServiceBinding, count, handles,
                             "DNS : Locate Handle Buffer = %r\n");
  }

  EFI_STATUS Init(DnsClient** client, const EFI_IPv4_ADDRESS* subnet_mask) {
    DebugPrint("DNS Init Start\n");
    *client = &client_.emplace(ImageHandle, cells_.gStationAddress, *subnet_mask, cells_.gDnsServerAddress);
    return EFI_SUCCESS;
  }

  EFI_STATUS Connect(EFI_HANDLE controller, const EFI_IP4_IPCONFIG_DATA* routes, DnsClient* client) {
    return controller ? client->Connect(controller, GatewayRoutes(routes)) : EFI_ABORTED;
  }

  EFI_STATUS DNS_GetIPbyName(DnsClient* client, const char* host) {
    return client->Resolve(host, cells_.gRemoteIP);
  }
  EFI_STATUS ResolveUpdateServer(DnsClient* client) { return DNS_GetIPbyName(client, UpdateServerHostName); }

  NetworkCells& cells_;
  std::optional<DnsClient> client_;
};

class HttpInterface : public VELK_HTTP_PROTOCOL {
 public:
  explicit HttpInterface(const NetworkCells& cells)
      : VELK_HTTP_PROTOCOL{.DeviceHandle = Method<&HttpInterface::HTTP_DeviceHandle>,
                           .HTTP_StrToIp = ParseAddress,
                           .HTTPInit = Method<&HttpInterface::Init>,
                           .HTTPConnect = Method<&HttpInterface::Connect>,
                           .HTTP_GetIdx = Method<&HttpInterface::GetIndex>,
                           .HTTP_Disconnect = Method<&HttpInterface::Disconnect>},
        cells_(cells) {}

 private:
  EFI_STATUS HTTP_DeviceHandle(size_t* count, EFI_HANDLE** handles) {
    return LocateControllers(EFI_TCP4_PROTOCOL::kServiceBinding, count, handles,
                             "Locate Handle Buffer = %r\n");
  }

  static EFI_STATUS EFIAPI ParseAddress(const char16_t* text, EFI_IPv4_ADDRESS* address) {
    const auto parts = uefi::Split(text, u'.');
    EFI_IPv4_ADDRESS parsed{};
    if (parts.size() != parsed.Addr.size()) return EFI_SUCCESS;
    for (size_t i = 0; i < parts.size(); ++i) {
      const auto number = uefi::ParseUnsigned(parts[i]);
      if (!number || *number > UINT8_MAX) return EFI_SUCCESS;
      parsed.Addr[i] = *number;
    }
    *address = parsed;
    return EFI_SUCCESS;
  }

  EFI_STATUS Init(HttpClient** client, const EFI_IPv4_ADDRESS* station, const EFI_IPv4_ADDRESS* subnet_mask) {
    DebugPrint("HTTP Init Start\n");
    *client = &client_.emplace(ImageHandle, *station, *subnet_mask);
    return EFI_SUCCESS;
  }

  EFI_STATUS Connect(EFI_HANDLE controller, const EFI_IP4_IPCONFIG_DATA* routes, HttpClient* client) {
    return controller ? client->Connect(controller, cells_.gRemoteIP, GatewayRoutes(routes)) : EFI_ABORTED;
  }

  EFI_STATUS GetIndex(HttpClient* client, const char* host, const char* path) {
    return client->GetIndex(host, path);
  }

  EFI_STATUS Disconnect(HttpClient* client) {
    const EFI_STATUS status = client->Disconnect();
    client_.reset();
    return status;
  }

  const NetworkCells& cells_;
  std::optional<HttpClient> client_;
};

class DownloadInterface : public VELK_DOWNLOAD_FILE_PROTOCOL {
 public:
  DownloadInterface() : VELK_DOWNLOAD_FILE_PROTOCOL{.Download_File = Method<&DownloadInterface::Download>} {
    SetFileName(u"\\Download.zip");
  }

 private:
  void SetFileName(std::u16string name) {
    file_name_ = std::move(name);
    gStg2BackupFileNames1 = file_name_.c_str();
  }

  EFI_STATUS Download(const char* host, const char* path, BOOLEAN unzip, BOOLEAN copy_to_usb, uint8_t** image,
                      uint64_t* size) {
    DebugPrint("Download_File\n");
    if (!path) return EFI_INVALID_PARAMETER;
    if (!HTTPptr) return EFI_NOT_STARTED;
    uefi::Buffer file;
    EFI_STATUS status = HTTPptr->HTTP_GET(host, path, kMaxDownloadSize, kDownloadBounds, file);
    if (EFI_ERROR(status)) return Failed("HTTP_RecieveFile Fail\n", status);
    DebugPrint("HTTPptr->zipRomSize = %d\n", file.size());

    if (unzip) {
      ZipEntry entry;
      status = Unzip_ROM(file, entry);
      if (EFI_ERROR(status)) return Failed("File Unzip fail, Status = %r\n", status);
      SetFileName(std::move(entry.name));
      file = std::move(entry.content);
    }
    if (copy_to_usb) CopyFileToUSB(file_name_, file);
    if (unzip) {
      *size = file.size();
      *image = file.Release();
    }
    return EFI_SUCCESS;
  }

  std::u16string file_name_;
};

// The five interfaces and the cells they share. Installed for good, they live as long as the driver.
struct Services {
  EFI_HANDLE handle = nullptr;
  NetworkCells cells{};
  CableInterface cable;
  PppoeInterface pppoe;
  DnsInterface dns{cells};
  HttpInterface http{cells};
  DownloadInterface download;
};

// Never destroyed.
Services* services = nullptr;

EFI_STATUS Install(Services& own) {
  const EFI_STATUS status = gBS->InstallMultipleProtocolInterfaces(
      &own.handle, &VELK_DNS_PROTOCOL::kGuid, static_cast<VELK_DNS_PROTOCOL*>(&own.dns),
      &VELK_HTTP_PROTOCOL::kGuid, static_cast<VELK_HTTP_PROTOCOL*>(&own.http), &VELK_PPPOE_PROTOCOL::kGuid,
      static_cast<VELK_PPPOE_PROTOCOL*>(&own.pppoe), &VELK_CABLE_PROTOCOL::kGuid,
      static_cast<VELK_CABLE_PROTOCOL*>(&own.cable), &VELK_DOWNLOAD_FILE_PROTOCOL::kGuid,
      static_cast<VELK_DOWNLOAD_FILE_PROTOCOL*>(&own.download), nullptr);
  own.pppoe.ImageHandle = own.http.ImageHandle = own.dns.ImageHandle = own.cable.ImageHandle =
      engine::Handles().image;
  own.pppoe.NetworkHandle = own.http.NetworkHandle = own.dns.NetworkHandle = own.handle;
  return status;
}

template <class Protocol>
bool Open(Protocol*& opened) {
  void* interface = nullptr;
  const EFI_STATUS status =
      gBS->OpenProtocol(services->handle, &Protocol::kGuid, &interface, engine::Handles().image,
                        services->handle, EFI_OPEN_PROTOCOL_BY_DRIVER);
  opened = static_cast<Protocol*>(interface);
  return !EFI_ERROR(status) || status == EFI_ALREADY_STARTED;
}

}  // namespace

EFI_STATUS InstallNetworkProtocols(NetworkInterfaces& opened) {
  if (!services) {
    auto own = std::make_unique<Services>();
    const EFI_STATUS status = Install(*own);
    if (EFI_ERROR(status)) return status;
    services = own.release();
  }
  opened.cells = &services->cells;
  const bool all = Open(opened.cable) && Open(opened.pppoe) && Open(opened.dns) && Open(opened.http) &&
                   Open(opened.download);
  return all ? EFI_SUCCESS : EFI_ACCESS_DENIED;
}

void CloseDnsClient() {
  if (services) services->dns.Close();
}

}  // namespace update
