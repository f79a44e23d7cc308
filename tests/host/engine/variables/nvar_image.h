// Builds records of a variable-store image.
#pragma once

#include <numeric>

#include "uefi/bytes.h"

namespace nvar {

constexpr uint8_t kAsciiName = 0x02, kGuidInline = 0x04, kDataOnly = 0x08, kExtended = 0x10, kValid = 0x80;

enum Link { kLast, kUpdateFollows };

// With kExtended the record gets an extended header with a checksum.
inline ByteVector Record(uint8_t attributes, ByteVector body, Link link = kLast) {
  if (attributes & kExtended) body.insert(body.end(), {1, 0, 4, 0});
  const size_t size = 10 + body.size();
  if (attributes & kExtended) {
    body.end()[-3] = -std::accumulate(body.begin(), body.end(), size + (size >> 8) + attributes);
  }
  return ByteWriter()
      .U32(0x5241564E)
      .U16(size)
      .U24(link == kLast ? 0xFFFFFF : size)
      .U8(attributes)
      .Bytes(body)
      .Take();
}

inline ByteVector Variable(std::string_view name, const EFI_GUID& guid, const ByteVector& data,
                           Link link = kLast) {
  return Record(kValid | kGuidInline | kAsciiName,
                ByteWriter().Guid(guid).AsciiString(name).Bytes(data).Take(), link);
}

inline ByteVector Image(std::initializer_list<ByteVector> pieces) {
  ByteWriter image;
  for (const ByteVector& piece : pieces) image.Bytes(piece);
  return image.Take();
}

}  // namespace nvar
