#include "ui/core/pointer_source.h"

#include "ui/upcalls.h"

namespace ui {
namespace {

// A service that always has a sample ready is read no further than this.
constexpr size_t kMaxPendingSamples = 1024;

}  // namespace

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

Point CMousePointerSource::PollPosition() {
  mouse_.Poll(&mouse_);
  return ReadPosition();
}

Point CMousePointerSource::ReadPosition() {
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t z = 0;
  if (EFI_ERROR(mouse_.GetPosition(&mouse_, &x, &y, &z))) return last_.at;
  return {static_cast<int>(x), static_cast<int>(y)};
}

GUI_MOUSE_BUTTON CMousePointerSource::ReadButton() {
  GUI_MOUSE_BUTTON button = GuiMouseNoButton;
  return EFI_ERROR(mouse_.GetButtonCode(&mouse_, &button)) ? GuiMouseNoButton : button;
}

PointerSample CMousePointerSource::DiscardPending() {
  for (size_t taken = 0; taken < kMaxPendingSamples && !EFI_ERROR(mouse_.Poll(&mouse_)); ++taken) continue;
  return last_ = {ReadPosition(), ReadButton()};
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
