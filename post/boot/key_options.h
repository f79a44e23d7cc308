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

// Tells the operating system that key options are supported, and rebuilds the hot keys of BootLists.
void LoadKeyOptions();

// Appends the named variable to those hot keys, unless its boot option has changed since it was bound.
void AddKeyOption(const std::u16string& name);

// Decodes an EFI_KEY_OPTION; nothing when it is cut short.
std::optional<HOT_KEY_ENTRY> ParseKeyOption(ByteSpan bytes);

}  // namespace post
