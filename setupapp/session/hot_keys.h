// The function keys of the graphical setup.
#pragma once

#include "uefi/platform/key_code_input.h"

namespace setupapp {

// For a key that no widget has used. Each handler decides on which pages it acts.
void DispatchGuiHotKey(const KEY_RECORD& key);

}  // namespace setupapp
