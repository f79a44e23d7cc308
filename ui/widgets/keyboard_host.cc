#include "ui/widgets/keyboard_host.h"

#include "uefi/platform/on_screen_keyboard.h"
#include "uefi/pool.h"
#include "ui/core/application.h"

namespace ui {
namespace {

constexpr int kBorder = 2;
constexpr int kDefaultBarHeight = 15;
constexpr int kBarsPerKeyboard = 5;
constexpr Colour kPictureBackground = 0xffefefef;
constexpr uint32_t kLongestSide = 8192;

}  // namespace

CKeyboardHostWidget::CKeyboardHostWidget(CView& parent, ON_SCREEN_KEYBOARD_PROTOCOL* keyboard)
    : CWidgetBase(parent),
      keyboard_(keyboard),
      picture_(GetLabelView().AddChild()),
      bar_height_(kDefaultBarHeight) {
  GetView().SetBackgroundColor(kOrange);
  SetFocusable(true);
  picture_.SetBackgroundColor(kPictureBackground);
  picture_.SetPointerEnabled(true);
}

CKeyboardHostWidget::~CKeyboardHostWidget() { GetUiApplication().SetKeyboardHostPressed(false); }

bool CKeyboardHostWidget::IsPressed() { return GetUiApplication().IsKeyboardHostPressed(); }

Rect CKeyboardHostWidget::KeyboardBounds() const {
  if (!keyboard_) return {};
  uint32_t x = 0, y = 0, width = 0, height = 0;
  keyboard_->KeyboardGetPosition(keyboard_, 0, &x, &y);
  keyboard_->KeyboardGetSize(keyboard_, &width, &height);
  if (std::max({x, y, width, height}) > kLongestSide) return {};
  return {static_cast<int>(x), static_cast<int>(y), static_cast<int>(width), static_cast<int>(height)};
}

void CKeyboardHostWidget::Surround(const Rect& keyboard) {
  if (keyboard.height) bar_height_ = keyboard.height / kBarsPerKeyboard;
  const Rect frame = Rect::FromEdges(keyboard.x - kBorder, keyboard.y - bar_height_,
                                     keyboard.right() + kBorder, keyboard.bottom() + kBorder);
  if (frame == FrameOf(GetView())) return;
  GetView().SetFrame(frame);
  picture_.SetFrame(Rect::At({kBorder, bar_height_}, keyboard.size()));
}

void CKeyboardHostWidget::UpdateFromKeyboard() {
  const Rect keyboard = KeyboardBounds();
  Surround(keyboard);
  if (keyboard.empty()) return;
  auto pixels = uefi::Buffer::Allocate(sizeof(uint32_t) * keyboard.width * keyboard.height);
  if (!pixels) return;
  void* address = pixels->data();
  if (!EFI_ERROR(keyboard_->KeyboardGetPixels(keyboard_, &address))) {
    UpdateFromKeyboard({pixels->data(), pixels->size()});
  }
}

void CKeyboardHostWidget::UpdateFromKeyboard(std::span<const uint8_t> pixels) {
  // While the window is dragged, the keyboard still reports the place where the drag began.
  if (!IsBeingDragged()) Surround(KeyboardBounds());
  picture_.SetImageShown(true);
  picture_.SetImageFromMemory(pixels, ON_SCREEN_KEYBOARD_PROTOCOL::kGuid);
}

void CKeyboardHostWidget::OnPointerDown(const PointerEvent& event) {
  SetGrip(event.hit == &GetView() ? Grip::kDrag : Grip::kNone);
  CWidgetBase::OnPointerDown(event);
  GetUiApplication().SetKeyboardHostPressed(true);
}

void CKeyboardHostWidget::OnPointerUp(const PointerEvent& event) {
  CWidgetBase::OnPointerUp(event);
  GetUiApplication().SetKeyboardHostPressed(false);

  CView& view = GetView();
  const Size screen = GetUiScreen().GetSize();
  view.SetPosition({Range{0, screen.width - view.GetWidth()}.Clamp(view.GetX()),
                    Range{0, screen.height - view.GetHeight()}.Clamp(view.GetY())});
  if (keyboard_)
    keyboard_->KeyboardSetPosition(keyboard_, 0, picture_.GetAbsoluteX(), picture_.GetAbsoluteY());
}

}  // namespace ui
