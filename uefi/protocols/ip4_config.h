// The first version of IPv4 configuration: the platform's DHCP client, started and stopped by its user.
#pragma once

#include "uefi/protocols/network.h"

struct EFI_IP4_IPCONFIG_DATA {
  EFI_IPv4_ADDRESS StationAddress;
  EFI_IPv4_ADDRESS SubnetMask;
  uint32_t RouteTableSize;
  EFI_IP4_ROUTE_TABLE* RouteTable;
};
static_assert(sizeof(EFI_IP4_IPCONFIG_DATA) == 24);

struct EFI_IP4_CONFIG_PROTOCOL {
  static constexpr EFI_GUID kGuid = "3B95AA31-3793-434B-8667-C8070892E05E"_guid;
  using Self = EFI_IP4_CONFIG_PROTOCOL;

  EFI_STATUS(EFIAPI* Start)(Self*, EFI_EVENT done, EFI_EVENT reconfigured);
  EFI_STATUS(EFIAPI* Stop)(Self*);
  // The routes follow the record in the caller's buffer.
  EFI_STATUS(EFIAPI* GetData)(Self*, size_t* size, EFI_IP4_IPCONFIG_DATA*);
};
