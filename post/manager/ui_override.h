// The platform's replacement for the text-mode boxes and password prompts.
#pragma once

#include <string>
#include <vector>

#include "engine/strings/languages.h"
#include "uefi/platform/post_interface.h"

namespace post {

// The language list in the plain records that another driver can read. The override may read them
// at any time, and the engine builds its list anew, so the records point into copies of their own.
struct SharedLanguages {
  POST_UI_OVERRIDE_PROTOCOL::LANGUAGE* first = nullptr;
  size_t count = 0;
  std::vector<POST_UI_OVERRIDE_PROTOCOL::LANGUAGE> records;
  std::vector<engine::LANGUAGE_ENTRY> entries;
  std::vector<std::u16string> ucs2_codes;

  void Refresh();
};

// The platform's UI override, once found, and what it is given to read.
struct UiOverrideLink {
  POST_UI_OVERRIDE_PROTOCOL* protocol = nullptr;
  SharedLanguages languages;
  uint32_t spare_word = 0;
};

// Hands the override the addresses of the POST state. Null when there is none, or when it declines: the
// caller then draws for itself.
POST_UI_OVERRIDE_PROTOCOL* ConnectPostUiOverride();

}  // namespace post
