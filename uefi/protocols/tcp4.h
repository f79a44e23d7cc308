// An instance of the TCP driver.
#pragma once

#include "uefi/protocols/network.h"

struct EFI_TCP4_ACCESS_POINT {
  BOOLEAN UseDefaultAddress;
  EFI_IPv4_ADDRESS StationAddress;
  EFI_IPv4_ADDRESS SubnetMask;
  uint16_t StationPort;
  EFI_IPv4_ADDRESS RemoteAddress;
  uint16_t RemotePort;
  BOOLEAN ActiveFlag;
};
static_assert(sizeof(EFI_TCP4_ACCESS_POINT) == 20);

// Times are in seconds.
struct EFI_TCP4_OPTION {
  uint32_t ReceiveBufferSize;
  uint32_t SendBufferSize;
  uint32_t MaxSynBackLog;
  uint32_t ConnectionTimeout;
  uint32_t DataRetries;
  uint32_t FinTimeout;
  uint32_t TimeWaitTimeout;
  uint32_t KeepAliveProbes;
  uint32_t KeepAliveTime;
  uint32_t KeepAliveInterval;
  BOOLEAN EnableNagle;
  BOOLEAN EnableTimeStamp;
  BOOLEAN EnableWindowScaling;
  BOOLEAN EnableSelectiveAck;
  BOOLEAN EnablePathMtuDiscovery;
};
static_assert(sizeof(EFI_TCP4_OPTION) == 48);

struct EFI_TCP4_CONFIG_DATA {
  uint8_t TypeOfService;
  uint8_t TimeToLive;
  EFI_TCP4_ACCESS_POINT AccessPoint;
  EFI_TCP4_OPTION* ControlOption;
};
static_assert(sizeof(EFI_TCP4_CONFIG_DATA) == 32);

struct EFI_TCP4_RECEIVE_DATA {
  BOOLEAN UrgentFlag;
  uint32_t DataLength;
  uint32_t FragmentCount;
  EFI_FRAGMENT_DATA FragmentTable[1];
};
static_assert(sizeof(EFI_TCP4_RECEIVE_DATA) == 32);

struct EFI_TCP4_TRANSMIT_DATA {
  BOOLEAN Push;
  BOOLEAN Urgent;
  uint32_t DataLength;
  uint32_t FragmentCount;
  EFI_FRAGMENT_DATA FragmentTable[1];
};
static_assert(sizeof(EFI_TCP4_TRANSMIT_DATA) == 32);

struct EFI_TCP4_CONNECTION_TOKEN {
  EFI_EVENT Event;
  EFI_STATUS Status;
};

struct EFI_TCP4_IO_TOKEN {
  EFI_EVENT Event;
  EFI_STATUS Status;
  union {
    EFI_TCP4_RECEIVE_DATA* RxData;
    EFI_TCP4_TRANSMIT_DATA* TxData;
  };
};

struct EFI_TCP4_CLOSE_TOKEN {
  EFI_EVENT Event;
  EFI_STATUS Status;
  BOOLEAN AbortOnClose;
};

struct EFI_TCP4_PROTOCOL {
  static constexpr EFI_GUID kGuid = "65530BC7-A359-410F-B010-5AADC7EC2B62"_guid;
  static constexpr EFI_GUID kServiceBinding = "00720665-67EB-4A99-BAF7-D3C33A1C7CC9"_guid;
  using Self = EFI_TCP4_PROTOCOL;

  void* GetModeData;
  // Null resets the connection and aborts its tokens.
  EFI_STATUS(EFIAPI* Configure)(Self*, EFI_TCP4_CONFIG_DATA*);
  EFI_STATUS(EFIAPI* Routes)
  (Self*, BOOLEAN remove, const EFI_IPv4_ADDRESS* subnet, const EFI_IPv4_ADDRESS* mask,
   const EFI_IPv4_ADDRESS* gateway);
  EFI_STATUS(EFIAPI* Connect)(Self*, EFI_TCP4_CONNECTION_TOKEN*);
  void* Accept;
  EFI_STATUS(EFIAPI* Transmit)(Self*, EFI_TCP4_IO_TOKEN*);
  EFI_STATUS(EFIAPI* Receive)(Self*, EFI_TCP4_IO_TOKEN*);
  EFI_STATUS(EFIAPI* Close)(Self*, EFI_TCP4_CLOSE_TOKEN*);
  void* Cancel;
  EFI_STATUS(EFIAPI* Poll)(Self*);
};
static_assert(sizeof(EFI_TCP4_PROTOCOL) == 80);
