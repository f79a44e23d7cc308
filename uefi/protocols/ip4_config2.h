// The second version of IPv4 configuration: a policy, and the addresses that follow from it.
#pragma once

#include "uefi/protocols/network.h"

enum EFI_IP4_CONFIG2_DATA_TYPE : uint32_t {
  Ip4Config2DataTypeInterfaceInfo,
  Ip4Config2DataTypePolicy,
  Ip4Config2DataTypeManualAddress,
  Ip4Config2DataTypeGateway,
  Ip4Config2DataTypeDnsServer,
};

enum EFI_IP4_CONFIG2_POLICY : uint32_t { Ip4Config2PolicyStatic, Ip4Config2PolicyDhcp };

struct EFI_IP4_CONFIG2_INTERFACE_INFO {
  char16_t Name[32];
  uint8_t IfType;
  uint32_t HwAddressSize;
  EFI_MAC_ADDRESS HwAddress;
  EFI_IPv4_ADDRESS StationAddress;
  EFI_IPv4_ADDRESS SubnetMask;
  uint32_t RouteTableSize;
  EFI_IP4_ROUTE_TABLE* RouteTable;
};
static_assert(sizeof(EFI_IP4_CONFIG2_INTERFACE_INFO) == 128);

struct EFI_IP4_CONFIG2_PROTOCOL {
  static constexpr EFI_GUID kGuid = "5B446ED1-E30B-4FAA-871A-3654ECA36080"_guid;
  using Self = EFI_IP4_CONFIG2_PROTOCOL;

  EFI_STATUS(EFIAPI* SetData)(Self*, EFI_IP4_CONFIG2_DATA_TYPE, size_t size, const void* data);
  EFI_STATUS(EFIAPI* GetData)(Self*, EFI_IP4_CONFIG2_DATA_TYPE, size_t* size, void* data);
  void* RegisterDataNotify;
  void* UnregisterDataNotify;
};
