#include "update/net/lcp.h"

#include <algorithm>

#include "update/net/transport.h"

namespace update {
namespace {

enum OptionType : uint8_t {
  kMru = 1,
  kControlCharacterMap = 2,
  kAuthenticationProtocol = 3,
  kMagicNumber = 5,
  kProtocolCompression = 7,
  kAddressCompression = 8,
  kFcsAlternatives = 9,
};

constexpr uint8_t kPap[] = {0xC0, 0x23};
constexpr uint8_t kChapWithMd5[] = {0xC2, 0x23, 5};

// The clock behind the random numbers may tick only once a second.
uint32_t MagicNumberOtherThan(uint32_t taken) {
  uint32_t number = GetRandom32();
  while (number == taken || number == 0) ++number;
  return number;
}

void WriteMagicNumber(ByteWriter& out, uint32_t number) {
  WritePppOption(out, kMagicNumber, ByteWriter().BigU32(number).bytes());
}

}  // namespace

Lcp::Lcp(PppChannel& channel)
    : Negotiation(channel, PppProtocol::kLcp), magic_number_(MagicNumberOtherThan(0)) {}

ByteVector Lcp::RequestedOptions() {
  DebugPrint("LCP Send Config Req\n");
  ByteWriter out;
  if (mru_) WritePppOption(out, kMru, ByteWriter().BigU16(mru_).bytes());
  if (magic_number_) WriteMagicNumber(out, magic_number_);
  return out.Take();
}

Negotiation::Objections Lcp::CheckRequest(const PppOptions& options) {
  DebugPrint("LCP_Configure_Req_Check\n");
  Objections objections;
  authentication_.reset();
  for (const auto& [type, value] : options) {
    switch (type) {
      case kAuthenticationProtocol:
        CheckAuthentication(value, objections);
        break;
      case kMagicNumber:
        // Our own number suggests that the line echoes.
        if (ByteReader(value).BigU32() == magic_number_) {
          WriteMagicNumber(objections.proposed, MagicNumberOtherThan(magic_number_));
        }
        break;
      // These limit or allow what our short, uncompressed packets never do.
      case kMru:
      case kControlCharacterMap:
      case kProtocolCompression:
      case kAddressCompression:
      case kFcsAlternatives:
        break;
      default:
        WritePppOption(objections.rejected, type, value);
    }
  }
  return objections;
}

void Lcp::CheckAuthentication(ByteSpan value, Objections& objections) {
  const PppProtocol protocol{ByteReader(value).BigU16()};
  if (protocol == PppProtocol::kPap || std::ranges::equal(value, kChapWithMd5)) {
    DebugPrint(protocol == PppProtocol::kPap ? "PPP_PAP_PROTOCOL\n" : "PPP_CHAP_PROTOCOL\n");
    authentication_ = protocol;
  } else {
    const ByteSpan proposal = protocol == PppProtocol::kChap ? ByteSpan(kChapWithMd5) : ByteSpan(kPap);
    WritePppOption(objections.proposed, kAuthenticationProtocol, proposal);
  }
}

void Lcp::TakeProposal(const PppOption& option) {
  if (option.type == kMagicNumber && magic_number_) magic_number_ = MagicNumberOtherThan(magic_number_);
  if (option.type == kMru) {
    const uint16_t proposed = ByteReader(option.value).BigU16();
    mru_ = proposed <= kPppoeMru ? proposed : 0;
  }
}

bool Lcp::GiveUp(const PppOption& option) {
  if (option.type == kMru) mru_ = 0;
  if (option.type == kMagicNumber) magic_number_ = 0;
  return true;
}

bool Lcp::ReceiveOther(const PppPacket& packet) {
  switch (packet.code) {
    case kCodeReject:
      Abandon();
      return true;
    case kEchoRequest:
      if (IsNegotiatingOrOpened()) LCP_Send_Echo_Reply(packet);
      return true;
    case kEchoReply:
      return IsOpened();
    case kDiscardRequest:
      return true;
    default:
      return false;
  }
}

void Lcp::LCP_Send_Echo_Reply(const PppPacket& request) {
  ByteReader in(request.data);
  const ByteSpan data = in.Skip(sizeof(magic_number_)).Rest();
  if (in.ok()) Reply(request, kEchoReply, ByteWriter().BigU32(magic_number_).Bytes(data).bytes());
}

void Lcp::LCP_Send_Protocol_Reject(ByteSpan payload) {
  constexpr size_t kIdentifierOffset = sizeof(PppProtocol) + 1;
  Reply({.identifier = ByteReader(payload).Skip(kIdentifierOffset).U8()}, kProtocolReject, payload);
}

}  // namespace update
