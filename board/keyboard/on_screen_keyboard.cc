#include "board/keyboard/on_screen_keyboard.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "board/console/console.h"
#include "uefi/handles.h"
#include "uefi/platform/gui_mouse.h"
#include "uefi/platform/on_screen_keyboard.h"
#include "uefi/protocols/hii_font.h"
#include "uefi/text.h"

namespace board {
namespace {

using Pixel = EFI_GRAPHICS_OUTPUT_BLT_PIXEL;

constexpr uint32_t kUnit = 36;  // the width of a letter's key
constexpr uint32_t kRowHeight = 30;
constexpr uint32_t kGap = 2;
constexpr uint32_t kWidth = 15 * kUnit + kGap;
constexpr uint32_t kHeight = 5 * kRowHeight + kGap;
constexpr uint32_t kScreenMargin = 4;

constexpr Pixel kGround = {0x18, 0x17, 0x16, 0xff};
constexpr Pixel kKeyFace = {0x3d, 0x3b, 0x3a, 0xff};
constexpr Pixel kHeldFace = {0x00, 0x00, 0xa2, 0xff};
constexpr Pixel kInk = {0xff, 0xff, 0xff, 0xff};
constexpr Pixel kFaintInk = {0x71, 0x72, 0x72, 0xff};

struct Key {
  uint32_t x, y, width;
  const char16_t* caption;  // null for a key that shows its character
  EFI_INPUT_KEY plain;      // nothing for Shift
  char16_t shifted;

  bool IsShift() const { return plain.ScanCode == SCAN_NULL && plain.UnicodeChar == 0; }
};

std::vector<Key> LayOutKeys() {
  std::vector<Key> keys;
  uint32_t x = kGap;
  uint32_t y = kGap;
  const auto add = [&](uint32_t units, const char16_t* caption, EFI_INPUT_KEY plain, char16_t shifted = 0) {
    keys.push_back({x, y, units * kUnit - kGap, caption, plain, shifted ? shifted : plain.UnicodeChar});
    x += units * kUnit;
    if (x < kWidth) return;
    x = kGap;
    y += kRowHeight;
  };
  const auto characters = [&](std::u16string_view plain, std::u16string_view shifted) {
    for (size_t i = 0; i < plain.size(); ++i) add(1, nullptr, {SCAN_NULL, plain[i]}, shifted[i]);
  };

  characters(u"`1234567890-=", u"~!@#$%^&*()_+");
  add(2, u"Back", {SCAN_NULL, u'\b'});
  add(2, u"Tab", {SCAN_NULL, u'\t'});
  characters(u"qwertyuiop[]\\", u"QWERTYUIOP{}|");
  add(2, u"Esc", {SCAN_ESC, 0});
  characters(u"asdfghjkl;'", u"ASDFGHJKL:\"");
  add(2, u"Enter", {SCAN_NULL, u'\r'});
  add(3, u"Shift", {});
  characters(u"zxcvbnm,./", u"ZXCVBNM<>?");
  add(2, u"Shift", {});
  add(11, u"Space", {SCAN_NULL, u' '});
  add(1, u"←", {SCAN_LEFT, 0});
  add(1, u"↑", {SCAN_UP, 0});
  add(1, u"↓", {SCAN_DOWN, 0});
  add(1, u"→", {SCAN_RIGHT, 0});
  return keys;
}

class OnScreenKeyboard : public ON_SCREEN_KEYBOARD_PROTOCOL {
 public:
  OnScreenKeyboard() : ON_SCREEN_KEYBOARD_PROTOCOL{} {
    KeyboardInitialize = uefi::Method<&OnScreenKeyboard::Initialize>;
    KeyboardShow = uefi::Method<&OnScreenKeyboard::Show>;
    KeyboardHide = uefi::Method<&OnScreenKeyboard::Hide>;
    KeyboardClose = uefi::Method<&OnScreenKeyboard::Hide>;
    KeyboardSetMode = uefi::Method<&OnScreenKeyboard::SetMode>;
    KeyboardGetSize = uefi::Method<&OnScreenKeyboard::GetSize>;
    KeyboardSetPosition = uefi::Method<&OnScreenKeyboard::SetPosition>;
    KeyboardGetPosition = uefi::Method<&OnScreenKeyboard::GetPosition>;
    KeyboardSetPointer = uefi::Method<&OnScreenKeyboard::SetPointer>;
    KeyboardSetGraphicsOutput = uefi::Method<&OnScreenKeyboard::SetGraphicsOutput>;
    KeyboardGetPixels = uefi::Method<&OnScreenKeyboard::GetPixels>;
  }

 private:
  // It starts at the bottom of the screen, below the dialogs.
  EFI_STATUS Initialize() {
    if (!output_) return EFI_NOT_READY;
    const EFI_GRAPHICS_OUTPUT_MODE_INFORMATION& screen = *output_->Mode->Info;
    x_ = (std::max(screen.HorizontalResolution, kWidth) - kWidth) / 2;
    y_ = std::max(screen.VerticalResolution, kHeight + kScreenMargin) - kHeight - kScreenMargin;
    return EFI_SUCCESS;
  }

  EFI_STATUS Show() {
    Visible = true;
    return Draw();
  }

  EFI_STATUS Hide() {
    Visible = shift_ = false;
    held_ = nullptr;
    return EFI_SUCCESS;
  }

  EFI_STATUS SetMode(Mode mode) { return std::exchange(mode_, mode) == mode ? EFI_SUCCESS : Draw(); }

  EFI_STATUS GetSize(uint32_t* width, uint32_t* height) {
    *width = kWidth;
    *height = kHeight;
    return EFI_SUCCESS;
  }

  EFI_STATUS SetPosition(uint32_t, uint32_t x, uint32_t y) {
    x_ = x;
    y_ = y;
    return EFI_SUCCESS;
  }

  EFI_STATUS GetPosition(uint32_t, uint32_t* x, uint32_t* y) {
    *x = x_;
    *y = y_;
    return EFI_SUCCESS;
  }

  EFI_STATUS SetGraphicsOutput(EFI_GRAPHICS_OUTPUT_PROTOCOL* output, BOOLEAN enable) {
    output_ = enable ? output : nullptr;
    return EFI_SUCCESS;
  }

  EFI_STATUS GetPixels(void** pixels) {
    std::ranges::copy(pixels_, static_cast<Pixel*>(*pixels));
    return pixels_.empty() ? EFI_NOT_READY : EFI_SUCCESS;
  }

  // The setup calls this for each sample of the pointer, so no timer is needed. A key types when the
  // button is released over it.
  EFI_STATUS SetPointer(GUI_MOUSE_PROTOCOL* pointer) {
    uint32_t x = 0, y = 0, z = 0;
    GUI_MOUSE_BUTTON button = GuiMouseNoButton;
    const bool seen = pointer && !EFI_ERROR(pointer->GetPosition(pointer, &x, &y, &z)) &&
                      !EFI_ERROR(pointer->GetButtonCode(pointer, &button));
    const Key* under = seen ? KeyAt(x - x_, y - y_) : nullptr;
    const Key* held = button == GuiMousePrimary ? under : nullptr;
    if (held == held_) return EFI_SUCCESS;
    if (held_ && held_ == under) Type(*under);
    held_ = held;
    return Draw();
  }

  const Key* KeyAt(uint32_t x, uint32_t y) const {
    for (const Key& key : keys_) {
      if (x - key.x < key.width && y - key.y < kRowHeight) return IsUsable(key) ? &key : nullptr;
    }
    return nullptr;
  }

  bool IsUsable(const Key& key) const {
    if (mode_ != kDigits) return true;
    return key.caption ? !key.IsShift() : uefi::IsDigit(key.plain.UnicodeChar);
  }

  char16_t CharacterOf(const Key& key) const {
    return shift_ && mode_ != kDigits ? key.shifted : key.plain.UnicodeChar;
  }

  // Shift lasts for one key.
  void Type(const Key& key) {
    if (!key.IsShift()) InjectKey({key.plain.ScanCode, CharacterOf(key)});
    shift_ = key.IsShift() && !shift_;
  }

  EFI_STATUS Draw() {
    if (!Visible || !output_) return EFI_SUCCESS;
    pixels_.assign(kWidth * kHeight, kGround);
    for (const Key& key : keys_) DrawKey(key);
    return output_->Blt(output_, pixels_.data(), EfiBltBufferToVideo, 0, 0, x_, y_, kWidth, kHeight, 0);
  }

  void DrawKey(const Key& key) {
    const Pixel face = &key == held_ || (key.IsShift() && shift_) ? kHeldFace : kKeyFace;
    for (uint32_t row = 0; row < kRowHeight - kGap; ++row) {
      std::fill_n(&pixels_[(key.y + row) * kWidth + key.x], key.width, face);
    }
    auto* font = uefi::Locate<EFI_HII_FONT_PROTOCOL>();
    if (!font) return;

    const std::u16string caption = key.caption ? key.caption : std::u16string(1, CharacterOf(key));
    const EFI_FONT_DISPLAY_INFO colours = {
        IsUsable(key) ? kInk : kFaintInk,
        face,
        EFI_FONT_INFO_SYS_FONT | EFI_FONT_INFO_SYS_SIZE | EFI_FONT_INFO_SYS_STYLE,
        {}};
    EFI_IMAGE_OUTPUT image = {kWidth, kHeight, {pixels_.data()}};
    EFI_IMAGE_OUTPUT* target = &image;
    font->StringToImage(font, EFI_HII_IGNORE_IF_NO_GLYPH, caption.c_str(), &colours, &target,
                        key.x + (key.width - caption.size() * EFI_GLYPH_WIDTH) / 2,
                        key.y + (kRowHeight - EFI_GLYPH_HEIGHT) / 2, nullptr, nullptr, nullptr);
  }

  const std::vector<Key> keys_ = LayOutKeys();
  std::vector<Pixel> pixels_;
  EFI_GRAPHICS_OUTPUT_PROTOCOL* output_ = nullptr;
  uint32_t x_ = 0;
  uint32_t y_ = 0;
  Mode mode_ = kOff;
  const Key* held_ = nullptr;
  bool shift_ = false;
};

}  // namespace

void InstallOnScreenKeyboard() {
  static OnScreenKeyboard keyboard;
  uefi::InstallOnNewHandle(&keyboard);
}

}  // namespace board
