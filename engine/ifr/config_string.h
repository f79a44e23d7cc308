// The text of HII configuration requests and responses.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "uefi/bytes.h"

namespace engine {

// One flag for each byte of a buffer.
using ByteMask = std::vector<bool>;

// "GUID=...&NAME=...&PATH=..."
std::u16string BuildConfigHeader(const EFI_GUID& guid, std::u16string_view name, ByteSpan device_path);

// Lower-case digits, with leading zeros up to `min_digits`.
std::u16string ToConfigHex(uint64_t number, size_t min_digits = 1);

// Appends "&OFFSET=...&WIDTH=...".
void AppendOffsetWidth(std::u16string& request, size_t offset, size_t width);

// The bytes as one little-endian number: upper case, last byte first.
std::u16string BufferToHexString(ByteSpan bytes);

// The value of a name/value store: a number up to 8 bytes, beyond that UCS-2 text with four digits a
// character.
std::u16string ValueToConfigHex(ByteSpan value);

// The inverses. They read the digits at the start of `text`, fill all of `buffer`, dropping what does not
// fit, and return the number of digits.
size_t HexStringToBuffer(std::u16string_view text, MutableByteSpan buffer);
size_t HexStringToValue(std::u16string_view text, MutableByteSpan buffer);

// Whether a response has the header's keys and, unless it is of a name/value store, a block's.
bool CheckConfigResponse(std::u16string_view response, bool name_value);

// Applies every "OFFSET=&WIDTH=&VALUE=" block of `config`, which need not have a header, to `window`: the
// part of the store that starts at `window_offset`. What lies outside it is dropped, and ALTCFG sections,
// which hold defaults, are passed over. EFI_NOT_FOUND when there is no block; EFI_INVALID_PARAMETER, with
// nothing applied, when one is malformed. `answered`, when given, has the flag of each byte of the window set
// that a block gave.
EFI_STATUS ApplyConfigBlocks(std::u16string_view config, MutableByteSpan window, size_t window_offset = 0,
                             ByteMask* answered = nullptr);

// Decodes the value that `config` gives `name`, outside ALTCFG sections. False when it gives none.
bool ReadConfigNameValue(std::u16string_view config, std::u16string_view name, MutableByteSpan value);

}  // namespace engine
