#include "setupapp/dialogs/keyboard_bridge.h"

#include "setupapp/session/session_state.h"
#include "uefi/handles.h"
#include "uefi/platform/on_screen_keyboard.h"
#include "uefi/pool.h"
#include "uefi/protocols/graphics_output.h"
#include "ui/core/application.h"
#include "ui/core/screen.h"
#include "ui/upcalls.h"
#include "ui/widgets/keyboard_host.h"

namespace setupapp {
namespace {

using Keyboard = ON_SCREEN_KEYBOARD_PROTOCOL;
using Pixel = EFI_GRAPHICS_OUTPUT_BLT_PIXEL;

// Stands between the keyboard and the screen: the keyboard draws into a window, and sees the pointer only
// while that is over the window.
class KeyboardBridge : public EFI_GRAPHICS_OUTPUT_PROTOCOL, public GUI_MOUSE_PROTOCOL {
 public:
  KeyboardBridge(Keyboard& keyboard, EFI_GRAPHICS_OUTPUT_PROTOCOL& screen, GUI_MOUSE_PROTOCOL& mouse)
      : EFI_GRAPHICS_OUTPUT_PROTOCOL{uefi::Method<&KeyboardBridge::QueryScreenMode>,
                                     uefi::Method<&KeyboardBridge::SetScreenMode>,
                                     uefi::Method<&KeyboardBridge::KeyboardBlt>, screen.Mode},
        GUI_MOUSE_PROTOCOL(mouse),
        keyboard_(keyboard),
        screen_(screen),
        mouse_(mouse),
        window_(ui::GetUiScreen().GetContentView().Add<ui::CKeyboardHostWidget>(&keyboard)) {
    GetPosition = uefi::Method<&KeyboardBridge::KeyboardPointerPosition>;
    GetButtonCode = uefi::Method<&KeyboardBridge::KeyboardPointerButtons>;
    window_.GetView().SetVisible(false);
    keyboard_.KeyboardSetPointer(&keyboard_, this);
    keyboard_.KeyboardSetGraphicsOutput(&keyboard_, this, true);
    keyboard_.KeyboardInitialize(&keyboard_);
  }

  ~KeyboardBridge() {
    keyboard_.KeyboardHide(&keyboard_);
    keyboard_.KeyboardClose(&keyboard_);
    keyboard_.KeyboardSetPointer(&keyboard_, nullptr);
    keyboard_.KeyboardSetGraphicsOutput(&keyboard_, nullptr, false);
  }

  void Toggle() {
    shown_by_user_ = !keyboard_.Visible;
    shown_by_user_ ? ShowKeyboardWindow() : Hide();
  }

  void Hide() {
    keyboard_.KeyboardHide(&keyboard_);
    shown_by_user_ = shown_automatically_ = window_wanted_ = false;
    window_.GetView().SetVisible(false);
  }

  void BeginEntry(Keyboard::Mode mode) {
    keyboard_.KeyboardSetMode(&keyboard_, mode);
    shown_automatically_ = !shown_by_user_;
    keyboard_.Visible ? window_.GetView().BringToFront() : ShowKeyboardWindow();
  }

  void EndEntry() {
    if (shown_automatically_) Hide();
    keyboard_.KeyboardSetMode(&keyboard_, Keyboard::kOff);
  }

  void FollowPage(bool page_keeps_it) {
    shown_by_user_ && !page_keeps_it ? Hide() : window_.GetView().BringToFront();
  }

  bool Route(ui::Point at) {
    const bool inside = IsInside(at);
    keyboard_.KeyboardSetPointer(&keyboard_, inside ? this : nullptr);
    UpdateWindow();
    return inside;
  }

 private:
  void ShowKeyboardWindow() {
    picture_ = {};  // The keyboard may have changed its looks while it was hidden.
    keyboard_.KeyboardShow(&keyboard_);
    window_.UpdateFromKeyboard();
    window_wanted_ = true;
    window_.GetView().BringToFront();
    UpdateWindow();
  }

  // The keyboard may draw from a timer, in the middle of anything, so the window changes only here.
  void UpdateWindow() {
    window_.GetView().SetVisible(window_wanted_);
    if (std::exchange(picture_changed_, false) && !picture_.empty()) window_.UpdateFromKeyboard(picture_);
  }

  // ---- Drawing

  EFI_STATUS QueryScreenMode(uint32_t mode, size_t* size, EFI_GRAPHICS_OUTPUT_MODE_INFORMATION** info) {
    return screen_.QueryMode(&screen_, mode, size, info);
  }
  EFI_STATUS SetScreenMode(uint32_t mode) { return screen_.SetMode(&screen_, mode); }

  bool FitPicture(ui::Size size) {
    const size_t bytes = sizeof(Pixel) * size.width * size.height;
    if (picture_.size() == bytes) return true;
    auto picture = uefi::Buffer::Allocate(bytes);
    if (!picture) return false;
    picture_ = std::move(*picture);
    void* pixels = picture_.data();
    keyboard_.KeyboardGetPixels(&keyboard_, &pixels);
    return true;
  }

  EFI_STATUS KeyboardBlt(Pixel* buffer, EFI_GRAPHICS_OUTPUT_BLT_OPERATION operation, size_t source_x,
                         size_t source_y, size_t destination_x, size_t destination_y, size_t width,
                         size_t height, size_t row_bytes) {
    const bool draws = operation == EfiBltBufferToVideo;
    if (draws) window_wanted_ = buffer != nullptr;
    if (!buffer || (!draws && operation != EfiBltVideoToBltBuffer)) return EFI_SUCCESS;

    const ui::Rect bounds = window_.KeyboardBounds();
    if (bounds.empty()) return EFI_SUCCESS;
    if (!FitPicture(bounds.size())) return EFI_OUT_OF_RESOURCES;
    const size_t picture_width = bounds.width;
    const size_t picture_height = bounds.height;

    // Whatever lies beyond the picture is left out; so is what lies before it, by wrapping round. A whole
    // picture is taken wherever it is meant to go.
    const bool whole = draws && width == picture_width && height == picture_height;
    const size_t left = whole ? 0 : (draws ? destination_x : source_x) - bounds.x;
    const size_t top = whole ? 0 : (draws ? destination_y : source_y) - bounds.y;
    const size_t buffer_width = row_bytes ? row_bytes / sizeof(Pixel) : width;
    Pixel* const origin =
        buffer + (draws ? source_y * buffer_width + source_x : destination_y * buffer_width + destination_x);
    auto* pixel = reinterpret_cast<Pixel*>(picture_.data());
    for (size_t y = 0; y < picture_height; ++y) {
      for (size_t x = 0; x < picture_width; ++x, ++pixel) {
        if (x - left >= width || y - top >= height) continue;
        Pixel& theirs = origin[(y - top) * buffer_width + (x - left)];
        if (draws) {
          *pixel = {theirs.Blue, theirs.Green, theirs.Red, ui::kOpaque};
        } else {
          theirs = *pixel;
        }
      }
    }
    picture_changed_ |= draws;
    return EFI_SUCCESS;
  }

  // ---- The pointer

  bool IsInside(ui::Point at) const {
    if (!keyboard_.Visible || ui::CKeyboardHostWidget::IsPressed()) return false;
    const ui::Rect bounds = window_.KeyboardBounds();
    return at.x > bounds.x && at.x < bounds.right() && at.y > bounds.y && at.y < bounds.bottom();
  }

  EFI_STATUS KeyboardPointerPosition(uint32_t* x, uint32_t* y, uint32_t* z) {
    if (!keyboard_.Visible) return EFI_UNSUPPORTED;
    const bool known = !EFI_ERROR(mouse_.GetPosition(&mouse_, x, y, z));
    if (known && IsInside({static_cast<int>(*x), static_cast<int>(*y)})) return EFI_SUCCESS;
    *x = *y = *z = 0;
    return EFI_NOT_READY;
  }

  EFI_STATUS KeyboardPointerButtons(GUI_MOUSE_BUTTON* button) {
    uint32_t x = 0, y = 0, z = 0;
    *button = GuiMouseNoButton;
    const EFI_STATUS status = KeyboardPointerPosition(&x, &y, &z);
    return EFI_ERROR(status) ? status : mouse_.GetButtonCode(&mouse_, button);
  }

  Keyboard& keyboard_;
  EFI_GRAPHICS_OUTPUT_PROTOCOL& screen_;
  GUI_MOUSE_PROTOCOL& mouse_;
  ui::CKeyboardHostWidget& window_;

  uefi::Buffer picture_;
  bool picture_changed_ = false;
  bool window_wanted_ = false;
  bool shown_by_user_ = false;
  bool shown_automatically_ = false;
};

// From the first request to the end of the session.
struct OnScreenKeyboard {
  std::unique_ptr<KeyboardBridge> bridge;
};

// Null before the first request.
KeyboardBridge* Bridge() {
  const auto* keyboard = SetupSession::Pages().Find<OnScreenKeyboard>();
  return keyboard ? keyboard->bridge.get() : nullptr;
}

// Null on a board without the keyboard.
KeyboardBridge* InitOnScreenKeyboard() {
  if (KeyboardBridge* bridge = Bridge()) return bridge;
  auto* keyboard = uefi::Locate<Keyboard>();
  auto* screen = uefi::Locate<EFI_GRAPHICS_OUTPUT_PROTOCOL>();
  const ui::CMousePointerSource* pointer = ui::GetUiApplication().GetPointerSource();
  if (!keyboard || !screen || !pointer) return nullptr;

  auto& bridge = SessionState<OnScreenKeyboard>().bridge;
  bridge = std::make_unique<KeyboardBridge>(*keyboard, *screen, pointer->GetMouse());
  return bridge.get();
}

}  // namespace

void ToggleKeyboardWindow() {
  if (KeyboardBridge* bridge = InitOnScreenKeyboard()) bridge->Toggle();
}

void CloseKeyboardWindow() {
  if (KeyboardBridge* bridge = Bridge()) bridge->Hide();
}

void SyncOnScreenKeyboard(bool page_keeps_it) {
  if (KeyboardBridge* bridge = Bridge()) bridge->FollowPage(page_keeps_it);
}

}  // namespace setupapp

namespace ui {

using setupapp::Keyboard;

void ShowOnScreenKeyboard(KeyboardMode mode) {
  if (auto* bridge = setupapp::InitOnScreenKeyboard()) {
    bridge->BeginEntry(mode == KeyboardMode::kDecimal ? Keyboard::kDigits : Keyboard::kText);
  }
}

void HideOnScreenKeyboard() {
  if (auto* bridge = setupapp::Bridge()) bridge->EndEntry();
}

bool RouteKeyboardPointer(Point at) {
  auto* bridge = setupapp::Bridge();
  return bridge && bridge->Route(at);
}

}  // namespace ui
