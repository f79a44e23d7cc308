/*
 * Copies raw memory, text and host files into byte vectors that own their contents, and hands
 * bytes back through the size-and-buffer convention of firmware services. Both kinds of terminated
 * text are built on BytesAt.
 */
#include "tests/fake_firmware/bytes.h"

#include <algorithm>
#include <fstream>

#include "tests/fake_firmware/failure.h"

namespace fake {

ByteVector BytesAt(const void* data, size_t size) {
  const auto* first = static_cast<const uint8_t*>(data);
  return {first, first + size};
}

// A view need not end in a terminator, so the text first goes into a string, which does. "Ab"
// gives the six bytes 41 00 62 00 00 00.
ByteVector TerminatedBytes(std::u16string_view text) {
  return BytesAt(std::u16string(text).c_str(), (text.size() + 1) * sizeof(char16_t));
}

ByteVector TerminatedBytes(std::string_view text) {
  return BytesAt(std::string(text).c_str(), text.size() + 1);
}

void Append(ByteVector& bytes, ByteSpan more) { bytes.insert(bytes.end(), more.begin(), more.end()); }

EFI_STATUS CopyOut(ByteSpan bytes, size_t* size, void* buffer) {
  if (!size) return EFI_INVALID_PARAMETER;
  // Comes before the check of `buffer`, so a caller may pass a size of 0 and no buffer just to
  // learn the size.
  if (*size < bytes.size()) {
    *size = bytes.size();
    return EFI_BUFFER_TOO_SMALL;
  }
  if (!buffer && !bytes.empty()) return EFI_INVALID_PARAMETER;
  *size = bytes.size();
  std::ranges::copy(bytes, static_cast<uint8_t*>(buffer));
  return EFI_SUCCESS;
}

ByteVector ReadHostFile(const std::string& path) {
  // Opened at its end, so that tellg gives the size; the read then starts from the front.
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) Abort("cannot read " + path);
  ByteVector bytes(static_cast<size_t>(file.tellg()));
  file.seekg(0).read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  for (const char16_t c : text) {
    // The number of bytes after the lead byte. U+00E9 has one: the lead is 0xC0 | 3 = 0xC3 and the
    // other 0x80 | 0x29 = 0xA9. Surrogates are not joined, so each becomes three bytes of its own.
    const int trailing = c < 0x80 ? 0 : c < 0x800 ? 1 : 2;
    constexpr int kLeadBits[] = {0x00, 0xC0, 0xE0};
    out += static_cast<char>(kLeadBits[trailing] | c >> (6 * trailing));
    for (int i = trailing - 1; i >= 0; --i) out += static_cast<char>(0x80 | ((c >> (6 * i)) & 0x3F));
  }
  return out;
}

}  // namespace fake
