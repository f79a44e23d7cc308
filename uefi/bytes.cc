#include "uefi/bytes.h"

#include <algorithm>

namespace {

// Reads characters up to a NUL or the end, and says whether it was a NUL.
template <class Char>
bool ReadText(ByteReader& in, std::basic_string<Char>& text) {
  while (in.remaining() >= sizeof(Char)) {
    const Char character = in.Read<Char>();
    if (character == 0) return true;
    text.push_back(character);
  }
  return false;
}

template <class Char>
std::basic_string<Char> ReadTerminatedText(ByteReader& in) {
  std::basic_string<Char> text;
  if (ReadText(in, text)) return text;
  in.Fail();
  return {};
}

template <class Char>
std::basic_string<Char> ReadFieldText(ByteReader field) {
  std::basic_string<Char> text;
  ReadText(field, text);
  return text;
}

template <class Char>
void WipeText(std::basic_string<Char>& text) {
  text.resize(text.capacity());
  uefi::Wipe({reinterpret_cast<uint8_t*>(text.data()), text.size() * sizeof(Char)});
  text.clear();
}

}  // namespace

uint64_t ByteReader::Unsigned(size_t width) {
  const ByteSpan bytes = Bytes(width);
  uint64_t value = 0;
  for (size_t i = bytes.size(); i-- > 0;) value = value << 8 | bytes[i];
  return value;
}

ByteSpan ByteReader::Bytes(size_t count) {
  if (count > remaining()) Fail();
  if (!ok_) return {};
  position_ += count;
  return bytes_.subspan(position_ - count, count);
}

ByteReader ByteReader::Sub(size_t count) {
  ByteReader sub(Bytes(count));
  sub.ok_ = ok_;
  return sub;
}

std::u16string ByteReader::Ucs2String() { return ReadTerminatedText<char16_t>(*this); }
std::string ByteReader::AsciiString() { return ReadTerminatedText<char>(*this); }

std::u16string ByteReader::Ucs2Field(size_t size_in_bytes) {
  return ReadFieldText<char16_t>(Sub(size_in_bytes));
}
std::string ByteReader::AsciiField(size_t size_in_bytes) { return ReadFieldText<char>(Sub(size_in_bytes)); }

ByteReader& ByteReader::Skip(size_t count) {
  Bytes(count);
  return *this;
}

ByteReader& ByteReader::Seek(size_t position) {
  if (position > bytes_.size()) Fail();
  if (ok_) position_ = position;
  return *this;
}

void ByteReader::Fail() {
  ok_ = false;
  position_ = bytes_.size();
}

ByteWriter& ByteWriter::Bytes(ByteSpan bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

ByteWriter& ByteWriter::Zeros(size_t count) {
  bytes_.resize(bytes_.size() + count);
  return *this;
}

namespace uefi {

bool StoreBytes(MutableByteSpan target, size_t offset, ByteSpan bytes) {
  if (offset > target.size() || bytes.size() > target.size() - offset) return false;
  std::copy(bytes.begin(), bytes.end(), target.begin() + offset);
  return true;
}

void Wipe(MutableByteSpan bytes) {
  for (volatile uint8_t& byte : bytes) byte = 0;
}

void Wipe(std::u16string& text) { WipeText(text); }
void Wipe(std::string& text) { WipeText(text); }

}  // namespace uefi
