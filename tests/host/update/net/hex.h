// Packets as hexadecimal text, in which tests write them and failure messages show them.
#pragma once

#include <string>

#include "uefi/bytes.h"
#include "uefi/text.h"

// Blanks do not count.
inline ByteVector FromHex(std::string text) {
  std::erase(text, ' ');
  ByteVector bytes;
  for (size_t i = 0; i < text.size(); i += 2)
    bytes.push_back(uefi::ParseUnsigned(text.substr(i, 2), 16).value());
  return bytes;
}

inline std::string HexOf(ByteSpan bytes) {
  std::string text;
  for (const uint8_t byte : bytes) text += uefi::ToAscii(uefi::ToHex(byte, 2));
  return text;
}
