#include "update/net/ppp_packet.h"

#include <algorithm>

namespace update {
namespace {

constexpr size_t kOptionHeaderSize = 2;

}  // namespace

std::optional<PppPacket> ParsePppPacket(ByteSpan bytes) {
  ByteReader in(bytes);
  PppPacket packet = {.code = in.U8(), .identifier = in.U8()};
  const uint16_t length = in.BigU16();
  if (length < PppPacket::kHeaderSize) return std::nullopt;
  packet.data = in.Bytes(length - PppPacket::kHeaderSize);
  if (!in.ok()) return std::nullopt;
  packet.whole = bytes.first(length);
  return packet;
}

std::optional<PppOptions> ParsePppOptions(ByteSpan bytes) {
  PppOptions options;
  for (ByteReader in(bytes); !in.AtEnd();) {
    const uint8_t type = in.U8();
    const uint8_t length = in.U8();
    if (length < kOptionHeaderSize) return std::nullopt;
    options.push_back({type, in.Bytes(length - kOptionHeaderSize)});
    if (!in.ok()) return std::nullopt;
  }
  return options;
}

void WritePppOption(ByteWriter& out, uint8_t type, ByteSpan value) {
  out.U8(type).U8(kOptionHeaderSize + value.size()).Bytes(value);
}

void PppChannel::Send(PppProtocol protocol, uint8_t code, uint8_t identifier, ByteSpan data) {
  data = data.first(std::min(data.size(), kPppoeMru - PppPacket::kHeaderSize));
  // The data go in last, so that the growing packet leaves no copy of a password behind.
  ByteVector packet =
      ByteWriter().U8(code).U8(identifier).BigU16(PppPacket::kHeaderSize + data.size()).Bytes(data).Take();
  output_(protocol, packet);
  uefi::Wipe(packet);
}

}  // namespace update
