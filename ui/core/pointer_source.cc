#include "ui/core/pointer_source.h"

#include <algorithm>

#include "ui/upcalls.h"

namespace ui {
namespace {

// A service that always has a sample ready is read no further than this.
constexpr size_t kMaxPendingSamples = 1024;

}  // namespace

CMousePointerSource::CMousePointerSource(GUI_MOUSE_PROTOCOL& mouse, Size screen)
    : mouse_(mouse), screen_(screen) {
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
  // A service that ignores the range reports whatever its device counts in, up to the top of its type.
  const auto on_screen = [](uint32_t at, int extent) {
    return static_cast<int>(std::min<uint32_t>(at, static_cast<uint32_t>(std::max(extent, 1) - 1)));
  };
  return {on_screen(x, screen_.width), on_screen(y, screen_.height)};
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
