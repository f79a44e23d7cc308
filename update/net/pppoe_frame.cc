#include "update/net/pppoe_frame.h"

#include <algorithm>

#include "update/net/ppp_packet.h"
#include "update/net/trace.h"

namespace update {
namespace {

constexpr size_t kTagHeaderSize = 4;
constexpr size_t kMaxDiscoveryPayload = 1484;
constexpr size_t kTracedBytes = 30;

// A peer's Protocol-Reject may quote our login.
bool MayHoldLogin(const PppoeFrame& frame) {
  const PppProtocol protocol{ByteReader(frame.payload).BigU16()};
  if (protocol == PppProtocol::kPap || protocol == PppProtocol::kChap) return true;
  const PppProtocol quoted{
      ByteReader(frame.payload).Skip(sizeof(protocol) + PppPacket::kHeaderSize).BigU16()};
  return protocol == PppProtocol::kLcp && (quoted == PppProtocol::kPap || quoted == PppProtocol::kChap);
}

void NoteTag(PppoeTag type, ByteSpan value, DiscoveryTags& tags) {
  if (type == PppoeTag::kServiceName) tags.service_names.push_back(value);
  if (type == PppoeTag::kAcName) tags.ac_name = value;
  if (type == PppoeTag::kHostUniq) tags.host_uniq = value;
  if (type == PppoeTag::kAcCookie) tags.ac_cookie = value;
  if (type == PppoeTag::kServiceNameError) tags.error = "Service-Name-Error";
  if (type == PppoeTag::kAcSystemError) tags.error = "AC-System-Error";
  if (type == PppoeTag::kGenericError) tags.error = "Generic-Error";
}

}  // namespace

std::optional<PppoeFrame> ParsePppoeFrame(const EthernetHeader& ethernet, ByteSpan data) {
  ByteReader in(data);
  const uint8_t version_and_type = in.U8();
  PppoeFrame frame = {.ethernet = ethernet, .code = PppoeCode{in.U8()}, .session_id = in.BigU16()};
  const uint16_t length = in.BigU16();
  if (!in.ok()) return Refused("Receive Discovery Packet Size Error\n");
  if (version_and_type != kPppoeVersionAndType) return Refused("Wrong Type: 0x%x\n", version_and_type);
  frame.payload = in.Bytes(length);
  if (!in.ok()) return Refused("Wrong Length: %d\n", length);
  return frame;
}

ByteVector BuildPppoeFrame(const PppoeFrame& frame) {
  ByteWriter out;
  out.Bytes(frame.ethernet.destination).Bytes(frame.ethernet.source).BigU16(frame.ethernet.ether_type);
  out.U8(kPppoeVersionAndType).Write(frame.code).BigU16(frame.session_id).BigU16(frame.payload.size());
  return out.Bytes(frame.payload).Take();
}

void TracePppoeFrame(std::string_view step, const PppoeFrame& frame) {
  DebugPrint("%a: Protocol Type=%x, VersionType=%x, code=%02x, Session ID=%04x, Length=%04x\n", step,
             frame.ethernet.ether_type, kPppoeVersionAndType, frame.code, frame.session_id,
             frame.payload.size());
  if (MayHoldLogin(frame)) return;
  DebugPrint("data(first 30 bytes)= %s\n",
             HexText(frame.payload.first(std::min(frame.payload.size(), kTracedBytes))));
}

std::optional<DiscoveryTags> ParseDiscoveryTags(ByteSpan payload) {
  DiscoveryTags tags;
  for (ByteReader in(payload); !in.AtEnd();) {
    const PppoeTag type{in.BigU16()};
    const ByteSpan value = in.Bytes(in.BigU16());
    if (!in.ok() || (type == PppoeTag::kEndOfList && !value.empty())) return Refused("Tags is Invalid\n");
    if (type == PppoeTag::kEndOfList) break;
    NoteTag(type, value, tags);
  }
  return tags;
}

void PPPOE_AddTag(ByteWriter& payload, PppoeTag type, ByteSpan value) {
  if (payload.size() + kTagHeaderSize + value.size() > kMaxDiscoveryPayload) return;
  payload.BigU16(static_cast<uint16_t>(type)).BigU16(value.size()).Bytes(value);
}

}  // namespace update
