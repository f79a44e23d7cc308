// Byte strings, and the one bounds-checked reader that every parser of outside bytes goes through.
#pragma once

#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "uefi/base.h"

using ByteVector = std::vector<uint8_t>;
using ByteSpan = std::span<const uint8_t>;
using MutableByteSpan = std::span<uint8_t>;

// The bytes of a plain record.
template <class T>
requires std::is_trivially_copyable_v<T> ByteSpan BytesOf(const T& record) {
  return {reinterpret_cast<const uint8_t*>(&record), sizeof(T)};
}

template <class T>
requires std::is_trivially_copyable_v<T> MutableByteSpan MutableBytesOf(T& record) {
  return {reinterpret_cast<uint8_t*>(&record), sizeof(T)};
}

// The bytes of the elements of a vector, string or span.
template <class Range>
ByteSpan ElementBytes(const Range& range) {
  return {reinterpret_cast<const uint8_t*>(range.data()), range.size() * sizeof(*range.data())};
}

inline ByteVector ToVector(ByteSpan bytes) { return {bytes.begin(), bytes.end()}; }

// Reads fields in order, little-endian unless named otherwise. A read past the end yields zero or
// nothing, and so does every read after it: a parser reads a whole record and then asks `ok()` once.
class ByteReader {
 public:
  explicit ByteReader(ByteSpan bytes) : bytes_(bytes) {}

  bool ok() const { return ok_; }
  bool AtEnd() const { return remaining() == 0; }
  size_t position() const { return position_; }
  size_t remaining() const { return bytes_.size() - position_; }

  template <class T>
  T Read() {
    T value{};
    const ByteSpan bytes = Bytes(sizeof(T));
    if (ok_) std::memcpy(MutableBytesOf(value).data(), bytes.data(), sizeof(T));
    return value;
  }

  uint8_t U8() { return Read<uint8_t>(); }
  uint16_t U16() { return Read<uint16_t>(); }
  uint32_t U24() { return Unsigned(3); }
  uint32_t U32() { return Read<uint32_t>(); }
  uint64_t U64() { return Read<uint64_t>(); }
  uint16_t BigU16() { return __builtin_bswap16(U16()); }
  uint32_t BigU32() { return __builtin_bswap32(U32()); }
  EFI_GUID Guid() { return Read<EFI_GUID>(); }

  // A number of `width` bytes; of more than eight, the low eight count.
  uint64_t Unsigned(size_t width);

  ByteSpan Bytes(size_t count);
  ByteSpan Rest() { return Bytes(remaining()); }

  // A reader of the next `count` bytes alone. When they are not all there, both readers fail.
  ByteReader Sub(size_t count);

  // A NUL-terminated string. The NUL is consumed; a missing one is a failure.
  std::u16string Ucs2String();
  std::string AsciiString();

  // A text in a field of fixed size, up to its first NUL if it has one.
  std::u16string Ucs2Field(size_t size_in_bytes);
  std::string AsciiField(size_t size_in_bytes);

  ByteReader& Skip(size_t count);
  ByteReader& Seek(size_t position);

  // Lets a parser record that what it read makes no sense.
  void Fail();

 private:
  ByteSpan bytes_;
  size_t position_ = 0;
  bool ok_ = true;
};

// The 16-bit numbers of a list such as BootOrder; an odd last byte is left out.
inline std::vector<uint16_t> U16Elements(ByteSpan bytes) {
  std::vector<uint16_t> numbers(bytes.size() / sizeof(uint16_t));
  ByteReader in(bytes);
  for (uint16_t& number : numbers) number = in.U16();
  return numbers;
}

// The reader's counterpart: appends fields to a growing byte string.
class ByteWriter {
 public:
  template <class T>
  ByteWriter& Write(const T& record) {
    return Bytes(BytesOf(record));
  }

  ByteWriter& U8(uint8_t value) { return Write(value); }
  ByteWriter& U16(uint16_t value) { return Write(value); }
  ByteWriter& U24(uint32_t value) { return Bytes(BytesOf(value).first(3)); }
  ByteWriter& U32(uint32_t value) { return Write(value); }
  ByteWriter& U64(uint64_t value) { return Write(value); }
  ByteWriter& BigU16(uint16_t value) { return U16(__builtin_bswap16(value)); }
  ByteWriter& BigU32(uint32_t value) { return U32(__builtin_bswap32(value)); }
  ByteWriter& Guid(const EFI_GUID& guid) { return Write(guid); }
  ByteWriter& Bytes(ByteSpan bytes);
  ByteWriter& Zeros(size_t count);

  // The text and a NUL.
  ByteWriter& Ucs2String(std::u16string_view text) { return Bytes(ElementBytes(text)).U16(0); }
  ByteWriter& AsciiString(std::string_view text) { return Bytes(ElementBytes(text)).U8(0); }

  size_t size() const { return bytes_.size(); }
  const ByteVector& bytes() const { return bytes_; }
  ByteVector Take() { return std::move(bytes_); }

 private:
  ByteVector bytes_;
};

namespace uefi {

// Overwrites part of `target`. Writes nothing and returns false when `bytes` would not fit there.
bool StoreBytes(MutableByteSpan target, size_t offset, ByteSpan bytes);

// Zeroes memory that held a secret, in a way that the compiler cannot leave out.
void Wipe(MutableByteSpan bytes);

// Zeroes a string's whole storage, which includes what was typed and taken back, and empties it.
void Wipe(std::u16string& text);
void Wipe(std::string& text);

}  // namespace uefi
