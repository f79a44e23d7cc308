// An instance of the UDP driver.
#pragma once

#include "uefi/protocols/network.h"

struct EFI_UDP4_CONFIG_DATA {
  BOOLEAN AcceptBroadcast;
  BOOLEAN AcceptPromiscuous;
  BOOLEAN AcceptAnyPort;
  BOOLEAN AllowDuplicatePort;
  uint8_t TypeOfService;
  uint8_t TimeToLive;
  BOOLEAN DoNotFragment;
  uint32_t ReceiveTimeout;
  uint32_t TransmitTimeout;
  BOOLEAN UseDefaultAddress;
  EFI_IPv4_ADDRESS StationAddress;
  EFI_IPv4_ADDRESS SubnetMask;
  uint16_t StationPort;
  EFI_IPv4_ADDRESS RemoteAddress;
  uint16_t RemotePort;
};
static_assert(sizeof(EFI_UDP4_CONFIG_DATA) == 36 && offsetof(EFI_UDP4_CONFIG_DATA, RemotePort) == 32);

struct EFI_UDP4_SESSION_DATA {
  EFI_IPv4_ADDRESS SourceAddress;
  uint16_t SourcePort;
  EFI_IPv4_ADDRESS DestinationAddress;
  uint16_t DestinationPort;
};
static_assert(sizeof(EFI_UDP4_SESSION_DATA) == 12);

struct EFI_UDP4_RECEIVE_DATA {
  EFI_TIME TimeStamp;
  EFI_EVENT RecycleSignal;
  EFI_UDP4_SESSION_DATA UdpSession;
  uint32_t DataLength;
  uint32_t FragmentCount;
  EFI_FRAGMENT_DATA FragmentTable[1];
};
static_assert(sizeof(EFI_UDP4_RECEIVE_DATA) == 64);

struct EFI_UDP4_TRANSMIT_DATA {
  EFI_UDP4_SESSION_DATA* UdpSessionData;
  EFI_IPv4_ADDRESS* GatewayAddress;
  uint32_t DataLength;
  uint32_t FragmentCount;
  EFI_FRAGMENT_DATA FragmentTable[1];
};
static_assert(sizeof(EFI_UDP4_TRANSMIT_DATA) == 40);

struct EFI_UDP4_COMPLETION_TOKEN {
  EFI_EVENT Event;
  EFI_STATUS Status;
  union {
    EFI_UDP4_RECEIVE_DATA* RxData;
    EFI_UDP4_TRANSMIT_DATA* TxData;
  };
};

struct EFI_UDP4_PROTOCOL {
  static constexpr EFI_GUID kGuid = "3AD9DF29-4501-478D-B1F8-7F7FE70E50F3"_guid;
  static constexpr EFI_GUID kServiceBinding = "83F01464-99BD-45E5-B383-AF6305D8E9E6"_guid;
  using Self = EFI_UDP4_PROTOCOL;

  EFI_STATUS(EFIAPI* GetModeData)(Self*, EFI_UDP4_CONFIG_DATA*, void* ip4, void* managed, void* simple);
  // Null resets the instance and aborts its tokens.
  EFI_STATUS(EFIAPI* Configure)(Self*, EFI_UDP4_CONFIG_DATA*);
  void* Groups;
  EFI_STATUS(EFIAPI* Routes)
  (Self*, BOOLEAN remove, const EFI_IPv4_ADDRESS* subnet, const EFI_IPv4_ADDRESS* mask,
   const EFI_IPv4_ADDRESS* gateway);
  EFI_STATUS(EFIAPI* Transmit)(Self*, EFI_UDP4_COMPLETION_TOKEN*);
  EFI_STATUS(EFIAPI* Receive)(Self*, EFI_UDP4_COMPLETION_TOKEN*);
  EFI_STATUS(EFIAPI* Cancel)(Self*, EFI_UDP4_COMPLETION_TOKEN*);
  EFI_STATUS(EFIAPI* Poll)(Self*);
};
static_assert(sizeof(EFI_UDP4_PROTOCOL) == 64);
