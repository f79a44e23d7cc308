// PPPoE frames and the tags of its discovery stage (RFC 2516).
#pragma once

#include <optional>

#include "uefi/bytes.h"
#include "uefi/platform/network_stack.h"

namespace update {

inline constexpr EthernetAddress kBroadcastAddress = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

struct EthernetHeader {
  EthernetAddress destination;
  EthernetAddress source;
  uint16_t ether_type;
};

enum class PppoeCode : uint8_t {
  kSessionData = 0x00,
  kPado = 0x07,
  kPadi = 0x09,
  kPadr = 0x19,
  kPads = 0x65,
  kPadt = 0xA7,
};

struct PppoeFrame {
  EthernetHeader ethernet;
  PppoeCode code;
  uint16_t session_id;
  ByteSpan payload;
};

// `data` is what follows the Ethernet header.
std::optional<PppoeFrame> ParsePppoeFrame(const EthernetHeader& ethernet, ByteSpan data);

// The whole frame, Ethernet header included.
ByteVector BuildPppoeFrame(const PppoeFrame& frame);

// Traces the header and the start of the payload, unless that is part of a login.
void TracePppoeFrame(std::string_view step, const PppoeFrame& frame);

enum class PppoeTag : uint16_t {
  kEndOfList = 0x0000,
  kServiceName = 0x0101,
  kAcName = 0x0102,
  kHostUniq = 0x0103,
  kAcCookie = 0x0104,
  kServiceNameError = 0x0201,
  kAcSystemError = 0x0202,
  kGenericError = 0x0203,
};

// The tags that a client acts on. They point into the frame.
struct DiscoveryTags {
  std::vector<ByteSpan> service_names;
  std::optional<ByteSpan> ac_name;
  std::optional<ByteSpan> host_uniq;
  std::optional<ByteSpan> ac_cookie;
  const char* error = nullptr;  // The name of an error tag.
};

// Nothing when a tag does not fit the payload.
std::optional<DiscoveryTags> ParseDiscoveryTags(ByteSpan payload);

// Leaves out a tag that would not fit the frame.
void PPPOE_AddTag(ByteWriter& payload, PppoeTag type, ByteSpan value);

}  // namespace update
