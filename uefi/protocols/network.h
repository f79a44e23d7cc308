// What the network protocols have in common: addresses, routes, fragments and service bindings.
#pragma once

#include "uefi/base.h"

constexpr EFI_STATUS EFI_CONNECTION_FIN = EFI_ERROR_BIT | 104;
constexpr EFI_STATUS EFI_CONNECTION_RESET = EFI_ERROR_BIT | 105;
constexpr EFI_STATUS EFI_CONNECTION_REFUSED = EFI_ERROR_BIT | 106;

struct EFI_IPv4_ADDRESS {
  std::array<uint8_t, 4> Addr;

  bool IsZero() const { return *this == EFI_IPv4_ADDRESS{}; }
  bool operator==(const EFI_IPv4_ADDRESS&) const = default;
};

using EthernetAddress = std::array<uint8_t, 6>;

struct EFI_MAC_ADDRESS {
  EthernetAddress Ethernet;
  std::array<uint8_t, 26> Padding;
};
static_assert(sizeof(EFI_MAC_ADDRESS) == 32);

struct EFI_IP4_ROUTE_TABLE {
  EFI_IPv4_ADDRESS SubnetAddress;
  EFI_IPv4_ADDRESS SubnetMask;
  EFI_IPv4_ADDRESS GatewayAddress;
};
static_assert(sizeof(EFI_IP4_ROUTE_TABLE) == 12);

// The standard gives each protocol a fragment type of its own, all with this layout.
struct EFI_FRAGMENT_DATA {
  uint32_t FragmentLength;
  void* FragmentBuffer;
};
static_assert(sizeof(EFI_FRAGMENT_DATA) == 16);

// Makes instances of a protocol on a network controller. That protocol names the GUID as `kServiceBinding`.
struct EFI_SERVICE_BINDING_PROTOCOL {
  EFI_STATUS(EFIAPI* CreateChild)(EFI_SERVICE_BINDING_PROTOCOL*, EFI_HANDLE* child);
  EFI_STATUS(EFIAPI* DestroyChild)(EFI_SERVICE_BINDING_PROTOCOL*, EFI_HANDLE child);
};
