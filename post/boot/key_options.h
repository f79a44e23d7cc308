// Key#### variables: key combinations that boot an option when pressed during POST.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "uefi/bytes.h"
#include "uefi/protocols/simple_text_input_ex.h"

namespace post {

struct HOT_KEY_ENTRY {
  EFI_KEY_DATA key_data;  // a modifier sets both its left and its right bit
  uint16_t boot_option;
  uint32_t boot_option_crc;
};

extern std::vector<HOT_KEY_ENTRY> HotKeyList;

// Tells the operating system that key options are supported, and rebuilds HotKeyList.
void LoadKeyOptions();

// Appends the named variable to HotKeyList, unless its boot option has changed since it was bound.
void AddKeyOption(const std::u16string& name);

// Decodes an EFI_KEY_OPTION; nothing when it is cut short.
std::optional<HOT_KEY_ENTRY> ParseKeyOption(ByteSpan bytes);

}  // namespace post
