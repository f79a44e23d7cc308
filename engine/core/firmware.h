// Small services on top of the firmware's protocols.
#pragma once

#include <optional>
#include <string>

#include "uefi/base.h"

struct EFI_UNICODE_COLLATION_PROTOCOL;

namespace engine {

// The status-code type under which the board's firmware logs which front end the user entered.
inline constexpr uint32_t kFrontEndStatusCode = 4;

// Whether a key's shift state fits `pattern`. A pattern with both bits of a left and right pair
// stands for either key.
bool MatchShiftState(uint32_t shift_state, uint32_t pattern);

// The second version of the protocol, else the first; null without either.
EFI_UNICODE_COLLATION_PROTOCOL* LocateUnicodeCollation();

// The name that a managing driver gives the controller, or the given child of it.
std::optional<std::u16string> GetControllerName(EFI_HANDLE controller, EFI_HANDLE child = nullptr);

// Shows a box with one OK button through the post-screen manager, so in whichever front end is up.
EFI_STATUS ShowNotice(const std::u16string& title, const std::u16string& message);

}  // namespace engine
