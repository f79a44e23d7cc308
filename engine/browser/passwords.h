// How passwords are stored and checked.
//
// The two setup passwords are stored as salted hashes. Their older forms, the text itself and the text
// scrambled by HOOK_ENCODE_PASSWORD, are still accepted. Every other password question keeps the form that
// its own driver expects.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "uefi/bytes.h"

namespace engine {

struct CONTROL_RECORD;

// One of the two passwords of PASSWORD_RECORD, as stored. All zero: not installed.
using PasswordImage = std::array<uint8_t, 40>;

// A new image under a fresh salt; all zero for an empty password. Nothing when memory is short.
std::optional<PasswordImage> HashPassword(std::u16string_view password);

// The one check of a setup password. Its time does not depend on how much of the password is right.
bool VerifyPassword(const PasswordImage& image, std::u16string_view typed);

// Whether the question edits the user or the administrator password.
bool IsSetupPassword(const CONTROL_RECORD& question);

// These three work on the cached value of any password question other than a drive's.
bool IsPasswordSet(const CONTROL_RECORD& question);
bool ComparePassword(const CONTROL_RECORD& question, std::u16string_view typed);
// An edit. An empty password removes the installed one.
EFI_STATUS WritePassword(const CONTROL_RECORD& question, std::u16string_view password);

}  // namespace engine
