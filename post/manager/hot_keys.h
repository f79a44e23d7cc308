// The keys that act during POST: setup, the boot menu, Key#### options, and leaving the logo.
#pragma once

#include <optional>

#include "uefi/platform/key_code_input.h"

namespace post {

// Turns the keys pressed so far into a request. While one is pending, the keys are left alone.
void ReadPostHotKeys();

// The next key stroke, if one is waiting. A lone shift or lock key is none.
std::optional<KEY_RECORD> ReadKeyStroke(KEY_CODE_INPUT_PROTOCOL& input);

}  // namespace post
