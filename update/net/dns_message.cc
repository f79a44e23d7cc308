#include "update/net/dns_message.h"

#include <algorithm>

#include "uefi/text.h"
#include "update/net/trace.h"

namespace update {
namespace {

constexpr uint16_t kIsResponse = 0x8000;
constexpr uint16_t kRecursionDesired = 0x0100;
constexpr uint16_t kRecursionAvailable = 0x0080;
constexpr uint16_t kTypeA = 1;
constexpr uint16_t kClassInternet = 1;

constexpr size_t kHeaderSize = 12;
constexpr size_t kOtherCountsSize = 4;  // Of the authority and the additional records.
constexpr size_t kTypeAndClassSize = 4;
constexpr size_t kTimeToLiveSize = 4;
constexpr size_t kMaxLabelLength = 63;
constexpr size_t kMaxHostLength = 253;

bool ReadIsInternetAddress(ByteReader& in) {
  const uint16_t type = in.BigU16();
  return in.BigU16() == kClassInternet && type == kTypeA;
}

// A name ends with the empty label or with a two-byte pointer, which need not be followed.
void SkipName(ByteReader& in) {
  while (const uint8_t length = in.U8()) {
    if (length > kMaxLabelLength) {
      in.Skip(1);
      return;
    }
    in.Skip(length);
  }
}

std::optional<EFI_IPv4_ADDRESS> FindAddress(ByteReader& in, size_t answers) {
  for (; answers > 0 && in.ok(); --answers) {
    SkipName(in);
    const bool is_address = ReadIsInternetAddress(in);
    const ByteSpan data = in.Bytes(in.Skip(kTimeToLiveSize).BigU16());
    DebugPrint("AnswerLen = %d\n", data.size());
    if (is_address && data.size() == sizeof(EFI_IPv4_ADDRESS))
      return ByteReader(data).Read<EFI_IPv4_ADDRESS>();
  }
  return Refused("no IP answer!\n");
}

}  // namespace

std::optional<ByteVector> BuildDnsQuery(uint16_t identifier, std::string_view host) {
  if (host.size() > kMaxHostLength) return std::nullopt;
  ByteWriter out;
  out.BigU16(identifier).BigU16(kRecursionDesired).BigU16(1).BigU16(0).Zeros(kOtherCountsSize);
  for (const std::string_view label : uefi::Split(host, '.')) {
    if (label.empty() || label.size() > kMaxLabelLength) return std::nullopt;
    out.U8(label.size()).Bytes(ElementBytes(label));
  }
  return out.U8(0).BigU16(kTypeA).BigU16(kClassInternet).Take();
}

std::optional<EFI_IPv4_ADDRESS> DNS_CheckResponse(ByteSpan query, ByteSpan response) {
  const ByteSpan name = query.subspan(kHeaderSize, query.size() - kHeaderSize - kTypeAndClassSize);
  ByteReader in(response);
  if (in.BigU16() != ByteReader(query).BigU16()) return Refused("Transaction ID wrong!\n");
  const uint16_t flags = in.BigU16();
  if (!(flags & kIsResponse) || !(flags & kRecursionAvailable)) {
    return Refused("Query error: not standard query!\n");
  }
  if (in.BigU16() != 1) return Refused("question count wrong!\n");
  const uint16_t answers = in.BigU16();
  in.Skip(kOtherCountsSize);
  if (!std::ranges::equal(in.Bytes(name.size()), name)) return Refused("question query wrong!\n");
  if (!ReadIsInternetAddress(in)) return Refused("Not Type A,Class IN!\n");
  return FindAddress(in, answers);
}

}  // namespace update
