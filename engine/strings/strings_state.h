// The engine's languages, shared strings and glyph measures. Part of the engine's instance.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/strings/languages.h"
#include "uefi/base.h"

namespace engine {

struct StringsState {
  struct SharedString {
    EFI_HII_HANDLE handle;
    std::u16string text;
    EFI_STRING_ID id = 0;
  };

  std::vector<LANGUAGE_ENTRY> languages;
  // PlatformLang as last read; see GetPlatformLanguage.
  std::string platform_language;
  // Added once to their packages, and never rewritten: see AddSharedHiiString.
  std::vector<SharedString> shared_strings;
  // Set while the graphical setup, which brings its own font, has the screen.
  bool own_font_in_use = false;
  // In pixels, by character; 0 where not yet measured.
  std::vector<uint8_t> glyph_widths;
};

}  // namespace engine
