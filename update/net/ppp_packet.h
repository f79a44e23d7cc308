// The packets of PPP's control protocols and their options (RFC 1661), and the way out for ours.
#pragma once

#include <functional>
#include <optional>

#include "uefi/bytes.h"

namespace update {

enum class PppProtocol : uint16_t {
  kIp = 0x0021,
  kIpcp = 0x8021,
  kLcp = 0xC021,
  kPap = 0xC023,
  kChap = 0xC223
};

// The largest packet that PPPoE can carry.
inline constexpr uint16_t kPppoeMru = 1492;

struct PppPacket {
  static constexpr size_t kHeaderSize = 4;

  uint8_t code;
  uint8_t identifier;
  ByteSpan data;
  ByteSpan whole;  // Header and data, without any padding.
};

// Nothing when the packet is shorter than it claims.
std::optional<PppPacket> ParsePppPacket(ByteSpan bytes);

struct PppOption {
  uint8_t type;
  ByteSpan value;
};
using PppOptions = std::vector<PppOption>;

// Nothing when a length is impossible.
std::optional<PppOptions> ParsePppOptions(ByteSpan bytes);

void WritePppOption(ByteWriter& out, uint8_t type, ByteSpan value);

// Sends the packets of one session.
class PppChannel {
 public:
  using Output = std::function<void(PppProtocol, ByteSpan packet)>;

  explicit PppChannel(Output output) : output_(std::move(output)) {}

  // Data that do not fit a frame are cut, as is allowed for the copy of a rejected packet.
  void Send(PppProtocol protocol, uint8_t code, uint8_t identifier, ByteSpan data);

  // For a request of ours; a reply carries the identifier of what it answers.
  uint8_t NextIdentifier() { return ++identifier_; }

 private:
  Output output_;
  uint8_t identifier_ = 0;
};

}  // namespace update
