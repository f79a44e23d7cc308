// An instance of the IPv4 driver.
#pragma once

#include "uefi/protocols/network.h"

struct EFI_IP4_CONFIG_DATA {
  uint8_t DefaultProtocol;
  BOOLEAN AcceptAnyProtocol;
  BOOLEAN AcceptIcmpErrors;
  BOOLEAN AcceptBroadcast;
  BOOLEAN AcceptPromiscuous;
  BOOLEAN UseDefaultAddress;
  EFI_IPv4_ADDRESS StationAddress;
  EFI_IPv4_ADDRESS SubnetMask;
  uint8_t TypeOfService;
  uint8_t TimeToLive;
  BOOLEAN DoNotFragment;
  BOOLEAN RawData;
  uint32_t ReceiveTimeout;
  uint32_t TransmitTimeout;

  bool operator==(const EFI_IP4_CONFIG_DATA&) const = default;
};
static_assert(sizeof(EFI_IP4_CONFIG_DATA) == 28);

struct EFI_IP4_PROTOCOL {
  static constexpr EFI_GUID kGuid = "41D94CD2-35B6-455A-8258-D4E51334AADD"_guid;
  static constexpr EFI_GUID kServiceBinding = "C51711E7-B4BF-404A-BFB8-0A048EF1FFE4"_guid;

  void* GetModeData;
  EFI_STATUS(EFIAPI* Configure)(EFI_IP4_PROTOCOL*, EFI_IP4_CONFIG_DATA*);
  void* Groups;
  void* Routes;
  void* Transmit;
  void* Receive;
  void* Cancel;
  void* Poll;
};
static_assert(sizeof(EFI_IP4_PROTOCOL) == 64);
