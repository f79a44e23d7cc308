// Byte strings, and the ways in which firmware services hand them over.
#pragma once

#include <string>
#include <string_view>

#include "uefi/bytes.h"

namespace fake {

ByteVector BytesAt(const void* data, size_t size);
void Append(ByteVector& bytes, ByteSpan more);

// The memory of the values, one behind the other: Pack(uint16_t{1}, uint16_t{0}) is a boot order.
template <typename... Values>
ByteVector Pack(const Values&... values) {
  ByteVector bytes;
  (Append(bytes, BytesOf(values)), ...);
  return bytes;
}

// The characters and their terminator.
ByteVector TerminatedBytes(std::u16string_view text);
ByteVector TerminatedBytes(std::string_view text);

// Fills a caller's buffer of `*size` bytes, or tells it the size that is needed.
EFI_STATUS CopyOut(ByteSpan bytes, size_t* size, void* buffer);

// A file of the host. Ends the test when it cannot be read.
ByteVector ReadHostFile(const std::string& path);

std::string ToUtf8(std::u16string_view text);

}  // namespace fake
