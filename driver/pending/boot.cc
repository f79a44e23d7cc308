// Temporary stand-ins for what the boot manager needs of the POST front end.
#include "post/manager/boot_graphics_table.h"
#include "post/platform/gpio.h"
#include "post/security/password_box.h"

namespace post {

[[gnu::weak]] bool IsGpioInputLow(uint32_t) { return false; }
[[gnu::weak]] void RemoveBgrt() {}
[[gnu::weak]] TextPosition DrawPasswordBox(EFI_STRING_ID, size_t) { return {}; }
[[gnu::weak]] void ShowPasswordMessage(size_t, EFI_STRING_ID, TextPosition, WaitForEnter) {}
[[gnu::weak]] EFI_STATUS ReadMaskedLine(std::span<char16_t>, TextPosition) { return EFI_ABORTED; }

}  // namespace post
