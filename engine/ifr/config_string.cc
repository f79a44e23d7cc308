#include "engine/ifr/config_string.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "uefi/text.h"

namespace engine {
namespace {

using Text = std::u16string_view;

constexpr size_t kDigitsPerByte = 2;
constexpr size_t kDigitsPerCharacter = 4;
constexpr size_t kBitsPerDigit = 4;

// One "KEY=value" between ampersands.
struct Element {
  Text key;
  Text value;
};

struct Block {
  uint32_t offset;
  uint32_t width;
  Text digits;
};

std::u16string BytesToConfigHex(ByteSpan bytes) {
  std::u16string text;
  for (const uint8_t byte : bytes) text += ToConfigHex(byte, kDigitsPerByte);
  return text;
}

std::u16string NameToConfigHex(Text name) {
  std::u16string text;
  for (const char16_t character : name) text += ToConfigHex(character, kDigitsPerCharacter);
  return text;
}

Text LeadingDigits(Text text) {
  const auto end = std::ranges::find_if(text, [](char16_t c) { return !uefi::HexDigitValue(c); });
  return text.substr(0, end - text.begin());
}

// Byte `index` of the little-endian number that `digits` spell.
uint8_t ByteOfNumber(Text digits, size_t index) {
  const auto digit = [&](size_t from_end) {
    return from_end < digits.size() ? *uefi::HexDigitValue(digits[digits.size() - 1 - from_end]) : 0;
  };
  return digit(kDigitsPerByte * index + 1) << kBitsPerDigit | digit(kDigitsPerByte * index);
}

size_t HexStringToCharBuffer(Text text, MutableByteSpan buffer) {
  const Text digits = LeadingDigits(text);
  std::ranges::fill(buffer, 0);
  const size_t characters = std::min(digits.size() / kDigitsPerCharacter, buffer.size() / sizeof(char16_t));
  for (size_t i = 0; i < characters; ++i) {
    HexStringToBuffer(digits.substr(i * kDigitsPerCharacter, kDigitsPerCharacter),
                      buffer.subspan(i * sizeof(char16_t), sizeof(char16_t)));
  }
  return digits.size();
}

// The elements that hold current values: not those from an ALTCFG up to the next header.
std::vector<Element> CurrentElements(Text config) {
  std::vector<Element> elements;
  bool in_defaults = false;
  for (const Text piece : uefi::Split(config, u'&')) {
    const size_t equals = piece.find(u'=');
    if (equals == Text::npos) continue;
    const Element element{piece.substr(0, equals), piece.substr(equals + 1)};
    if (element.key == u"GUID" || element.key == u"ALTCFG") in_defaults = element.key == u"ALTCFG";
    if (!in_defaults) elements.push_back(element);
  }
  return elements;
}

// The block that `elements` starts with.
std::optional<Block> ParseBlock(std::span<const Element> elements) {
  if (elements.size() < 3 || elements[1].key != u"WIDTH" || elements[2].key != u"VALUE") return std::nullopt;
  const auto offset = uefi::ParseUnsigned(elements[0].value, 16);
  const auto width = uefi::ParseUnsigned(elements[1].value, 16);
  const Text digits = elements[2].value;
  if (!offset || !width || *offset > UINT32_MAX || *width > UINT32_MAX) return std::nullopt;
  if (LeadingDigits(digits) != digits || (digits.empty() && *width > 0)) return std::nullopt;
  return Block{static_cast<uint32_t>(*offset), static_cast<uint32_t>(*width), digits};
}

}  // namespace

std::u16string ToConfigHex(uint64_t number, size_t min_digits) {
  std::u16string text = uefi::ToHex(number, min_digits);
  for (char16_t& digit : text) digit = uefi::ToLower(digit);
  return text;
}

std::u16string BuildConfigHeader(const EFI_GUID& guid, Text name, ByteSpan device_path) {
  return u"GUID=" + BytesToConfigHex(BytesOf(guid)) + u"&NAME=" + NameToConfigHex(name) + u"&PATH=" +
         BytesToConfigHex(device_path);
}

void AppendOffsetWidth(std::u16string& request, size_t offset, size_t width) {
  request += u"&OFFSET=" + ToConfigHex(offset) + u"&WIDTH=" + ToConfigHex(width);
}

std::u16string BufferToHexString(ByteSpan bytes) {
  std::u16string text;
  text.reserve(bytes.size() * kDigitsPerByte);
  for (auto byte = bytes.rbegin(); byte != bytes.rend(); ++byte) text += uefi::ToHex(*byte, kDigitsPerByte);
  return text;
}

std::u16string ValueToConfigHex(ByteSpan value) {
  if (value.size() <= sizeof(uint64_t)) return BufferToHexString(value);
  return uefi::ToUpper(NameToConfigHex(ByteReader(value).Ucs2Field(value.size())));
}

size_t HexStringToBuffer(Text text, MutableByteSpan buffer) {
  const Text digits = LeadingDigits(text);
  for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = ByteOfNumber(digits, i);
  return digits.size();
}

size_t HexStringToValue(Text text, MutableByteSpan buffer) {
  return buffer.size() <= sizeof(uint64_t) ? HexStringToBuffer(text, buffer)
                                           : HexStringToCharBuffer(text, buffer);
}

bool CheckConfigResponse(Text response, bool name_value) {
  constexpr Text kKeys[] = {u"&NAME=", u"&PATH=", u"&OFFSET=", u"&WIDTH=", u"&VALUE="};
  constexpr size_t kHeaderKeys = 2;

  size_t position = response.starts_with(u"GUID=") ? 0 : Text::npos;
  for (const Text key : std::span(kKeys).first(name_value ? kHeaderKeys : std::size(kKeys))) {
    position = response.find(key, position);
  }
  return position != Text::npos;
}

EFI_STATUS ApplyConfigBlocks(Text config, MutableByteSpan window, size_t window_offset, ByteMask* answered) {
  const std::vector<Element> elements = CurrentElements(config);
  if (answered) answered->assign(window.size(), false);
  std::vector<Block> blocks;
  for (size_t i = 0; i < elements.size(); ++i) {
    if (elements[i].key != u"OFFSET") continue;
    const auto block = ParseBlock(std::span(elements).subspan(i));
    if (!block) return EFI_INVALID_PARAMETER;
    blocks.push_back(*block);
  }

  for (const Block& block : blocks) {
    const size_t end = std::min(size_t{block.offset} + block.width, window_offset + window.size());
    // A VALUE with fewer digits than its WIDTH answers only for the bytes that its digits cover: the others
    // read as zero, but are not the owner's word on what it holds.
    const size_t covered = (block.digits.size() + 1) / kDigitsPerByte;
    for (size_t at = std::max<size_t>(block.offset, window_offset); at < end; ++at) {
      window[at - window_offset] = ByteOfNumber(block.digits, at - block.offset);
      if (answered && at - block.offset < covered) answered->at(at - window_offset) = true;
    }
  }
  return blocks.empty() ? EFI_NOT_FOUND : EFI_SUCCESS;
}

bool ReadConfigNameValue(Text config, Text name, MutableByteSpan value) {
  // A value may be called NAME, so the search starts behind the header.
  bool behind_header = false;
  for (const Element& element : CurrentElements(config)) {
    if (behind_header && element.key == name) {
      HexStringToValue(element.value, value);
      return true;
    }
    behind_header |= element.key == u"PATH";
  }
  return false;
}

}  // namespace engine
