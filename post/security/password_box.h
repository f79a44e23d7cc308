// The text-mode building blocks of the password prompts at POST.
#pragma once

#include <span>

#include "uefi/base.h"

namespace post {

struct TextPosition {
  size_t column = 0;
  size_t row = 0;
};

// Draws a centred box, titled with one of the driver's own strings, around an entry line `width`
// columns wide. Returns where that line begins.
TextPosition DrawPasswordBox(EFI_STRING_ID title, size_t width);

enum class WaitForEnter : bool { kNo, kYes };

void ShowPasswordMessage(size_t width, EFI_STRING_ID message, TextPosition position, WaitForEnter wait);

// Reads a NUL-terminated line that fits `buffer`, which the caller wipes. EFI_ABORTED after Esc.
EFI_STATUS ReadMaskedLine(std::span<char16_t> buffer, TextPosition position);

}  // namespace post
