// The text-mode building blocks of the password prompts at POST.
#pragma once

#include <span>

#include "uefi/base.h"
#include "uefi/protocols/simple_text_input.h"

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

// Polls, so that it also works in a notify function, and goes on until there is a keyboard and a key.
EFI_INPUT_KEY WaitForKeyStroke();

// Discards what was typed before a prompt, after giving a hot key among it its due.
void KeepHotKeyAndResetInput();

}  // namespace post
