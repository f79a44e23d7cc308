#include "ui/core/pointer_source.h"

#include "ui/upcalls.h"

namespace ui {

CMousePointerSource::CMousePointerSource(GUI_MOUSE_PROTOCOL& mouse, Size screen) : mouse_(mouse) {
  mouse_.SetRange(&mouse_, 0, 0, screen.width, screen.height);
  mouse_.Acquire(&mouse_, GUI_MOUSE_NORMAL_SPEED);
  mouse_.SetMode(&mouse_, GuiMousePolled);
  last_.at = PollPosition();
  last_.button = ReadButton();
}

CMousePointerSource::~CMousePointerSource() { mouse_.Release(&mouse_); }

void CMousePointerSource::Pause() {
  mouse_.Pause(&mouse_);
  mouse_.Release(&mouse_);
}

void CMousePointerSource::Resume() {
  mouse_.Acquire(&mouse_, GUI_MOUSE_NORMAL_SPEED);
  mouse_.Resume(&mouse_);
}

void CMousePointerSource::DropSamples() {
  // A device that always has another sample must not hold setup here.
  constexpr int kMostSamples = 64;
  for (int sample = 0; sample < kMostSamples && !EFI_ERROR(mouse_.Poll(&mouse_)); ++sample) continue;
  last_.at = PollPosition();
  last_.button = ReadButton();
}

Point CMousePointerSource::PollPosition() {
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t z = 0;
  mouse_.Poll(&mouse_);
  if (EFI_ERROR(mouse_.GetPosition(&mouse_, &x, &y, &z))) return last_.at;
  return {static_cast<int>(x), static_cast<int>(y)};
}

GUI_MOUSE_BUTTON CMousePointerSource::ReadButton() {
  GUI_MOUSE_BUTTON button = GuiMouseNoButton;
  return EFI_ERROR(mouse_.GetButtonCode(&mouse_, &button)) ? GuiMouseNoButton : button;
}

std::optional<PointerSample> CMousePointerSource::GetPointerSample() {
  PointerSample sample = {PollPosition()};
  if (!RouteKeyboardPointer(sample.at)) {
    sample.button = ReadButton();
    if (sample == last_) return std::nullopt;
  }
  return last_ = sample;
}

}  // namespace ui
