#include "engine/variables/nvar_store.h"

#include <numeric>

namespace engine {
namespace {

constexpr uint32_t kSignature = 0x5241564E;  // "NVAR"
constexpr size_t kHeaderSize = 10;
constexpr uint16_t kErasedSize = 0xFFFF;
constexpr uint32_t kNoNext = 0xFFFFFF;

constexpr uint8_t kAsciiName = 0x02;
constexpr uint8_t kGuidInline = 0x04;
constexpr uint8_t kDataOnly = 0x08;
constexpr uint8_t kExtendedHeader = 0x10;
constexpr uint8_t kValid = 0x80;
constexpr uint8_t kErased = 0xFF;

constexpr uint8_t kHasChecksum = 0x01;  // In the first byte of the extended header.

struct NVAR_RECORD {
  size_t offset = 0;
  uint32_t signature = 0;
  uint16_t size = 0;
  uint32_t next = 0;  // From this record to the variable's next update.
  uint8_t attributes = 0;
  ByteSpan body;  // All that follows the header.

  bool Has(uint8_t attribute) const { return attributes & attribute; }
  bool IsHead() const { return Has(kValid) && !Has(kDataOnly); }
};

// Nothing when the size is impossible, which also ends a walk.
std::optional<NVAR_RECORD> ReadRecord(ByteSpan image, size_t offset) {
  ByteReader in(image);
  in.Seek(offset);
  NVAR_RECORD record = {offset, in.U32(), in.U16(), in.U24(), in.U8()};
  if (record.size <= kHeaderSize || record.size == kErasedSize) return std::nullopt;
  record.body = in.Bytes(record.size - kHeaderSize);
  return in.ok() ? std::optional(record) : std::nullopt;
}

bool HasGoodChecksum(const NVAR_RECORD& record) {
  const unsigned header_sum = record.size + (record.size >> 8) + record.attributes;
  return static_cast<uint8_t>(std::accumulate(record.body.begin(), record.body.end(), header_sum)) == 0;
}

// The body of a valid record, without its extended header.
std::optional<ByteSpan> ValidContent(const NVAR_RECORD& record, ByteSpan image) {
  if (record.signature != kSignature || record.attributes == kErased) return std::nullopt;
  if (record.next != kNoNext && (record.next < record.size || record.next > image.size() - record.offset)) {
    return std::nullopt;
  }
  if (!record.Has(kExtendedHeader)) return record.body;

  // The extended header ends the record, and its own length ends it.
  if (record.body.size() < sizeof(uint16_t)) return std::nullopt;
  const size_t extended_size = ByteReader(record.body.last(sizeof(uint16_t))).U16();
  if (extended_size < sizeof(uint16_t) || extended_size > record.body.size()) return std::nullopt;
  const bool checked = record.Has(kValid) && (record.body.last(extended_size).front() & kHasChecksum);
  if (checked && !HasGoodChecksum(record)) return std::nullopt;
  return record.body.first(record.body.size() - extended_size);
}

struct NamedData {
  EFI_GUID guid{};
  std::u16string name;
  ByteSpan data;
};

// The table of GUIDs grows downwards from the end of the image.
std::optional<EFI_GUID> GuidFromTable(ByteSpan image, uint8_t index) {
  const size_t from_end = (index + 1) * sizeof(EFI_GUID);
  if (from_end > image.size()) return std::nullopt;
  return ByteReader(image.last(from_end)).Guid();
}

std::optional<NamedData> ParseRecord(const NVAR_RECORD& record, ByteSpan image) {
  const auto content = ValidContent(record, image);
  if (!content) return std::nullopt;
  if (record.Has(kDataOnly)) return NamedData{.data = *content};

  ByteReader in(*content);
  const auto guid = record.Has(kGuidInline) ? in.Guid() : GuidFromTable(image, in.U8());
  std::u16string name;
  if (record.Has(kAsciiName)) {
    for (const char c : in.AsciiString()) name += static_cast<uint8_t>(c);
  } else {
    name = in.Ucs2String();
  }
  if (!guid || !in.ok()) return std::nullopt;
  return NamedData{*guid, name, in.Rest()};
}

// The data of the last valid record in the chain of updates that starts at `record`.
ByteSpan NewestData(NVAR_RECORD record, ByteSpan data, ByteSpan image) {
  while (record.next != kNoNext) {
    const auto update = ReadRecord(image, record.offset + record.next);
    const auto parsed = update ? ParseRecord(*update, image) : std::nullopt;
    if (!parsed) break;
    record = *update;
    data = parsed->data;
  }
  return data;
}

}  // namespace

std::optional<ByteSpan> GetNvarVariable(ByteSpan image, std::u16string_view name, const EFI_GUID& guid) {
  for (auto record = ReadRecord(image, 0); record;
       record = ReadRecord(image, record->offset + record->size)) {
    if (!record->IsHead()) continue;
    const auto head = ParseRecord(*record, image);
    if (head && head->name == name && head->guid == guid) return NewestData(*record, head->data, image);
  }
  return std::nullopt;
}

}  // namespace engine
