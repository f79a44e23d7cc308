// Bytes that may be a password, and so are wiped when they go.
#pragma once

#include "uefi/bytes.h"

namespace engine {

class SecretBytes {
 public:
  SecretBytes() = default;
  explicit SecretBytes(size_t size) : bytes_(size) {}
  SecretBytes(SecretBytes&&) = default;
  SecretBytes& operator=(SecretBytes other) {
    bytes_.swap(other.bytes_);
    return *this;
  }
  ~SecretBytes() { uefi::Wipe(bytes_); }

  // A text as a question of that width stores it.
  static SecretBytes OfText(std::u16string_view text, size_t width) {
    SecretBytes field(width);
    uefi::StoreBytes(field.bytes(), 0, ElementBytes(text.substr(0, width / sizeof(char16_t))));
    return field;
  }

  MutableByteSpan bytes() { return bytes_; }
  bool empty() const { return bytes_.empty(); }
  bool operator==(const SecretBytes&) const = default;

 private:
  ByteVector bytes_;
};

}  // namespace engine
