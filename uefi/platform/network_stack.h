// What the internet update needs of the platform's network stack beyond the standard protocols.
#pragma once

#include "uefi/protocols/ip4.h"

// The first name server of the DHCP lease, four bytes, which the platform's IP4 configuration leaves here.
inline constexpr char16_t kDnsAddressName[] = u"DnsAddress";
inline constexpr EFI_GUID kDnsAddressGuid = "519FBE61-6F75-4417-AC06-427AA426DFFF"_guid;

inline constexpr uint16_t kEtherTypePppoeDiscovery = 0x8863;
inline constexpr uint16_t kEtherTypePppoeSession = 0x8864;
inline constexpr uint8_t kPppoeVersionAndType = 0x11;
inline constexpr uint16_t kPppProtocolIp = 0x0021;

// Given to EFI_IP4_PROTOCOL.Configure, it has all IP traffic of the controller carried in a PPPoE session.
// A block of zeros returns to plain Ethernet.
struct PppoeEncapsulationBlock {
  EFI_IP4_CONFIG_DATA Standard;  // All zero.
  BOOLEAN Enabled;
  EthernetAddress ClientAddress;
  EthernetAddress ServerAddress;
  uint8_t Reserved1;
  uint16_t EtherType;
  uint8_t VersionAndType;
  uint8_t Code;
  uint16_t SessionId;  // Unlike the other fields, in network byte order.
  uint16_t PppProtocol;
  uint16_t Reserved2;
};
static_assert(sizeof(PppoeEncapsulationBlock) == 52);
static_assert(offsetof(PppoeEncapsulationBlock, Enabled) == 28);
static_assert(offsetof(PppoeEncapsulationBlock, EtherType) == 42);
static_assert(offsetof(PppoeEncapsulationBlock, SessionId) == 46);
