// Reads the board's pointer service.
#pragma once

#include <optional>

#include "uefi/platform/gui_mouse.h"
#include "ui/core/geometry.h"

namespace ui {

struct PointerSample {
  Point at;
  GUI_MOUSE_BUTTON button = GuiMouseNoButton;

  bool operator==(const PointerSample&) const = default;
};

// The service runs for as long as this object exists.
class CMousePointerSource {
 public:
  CMousePointerSource(GUI_MOUSE_PROTOCOL& mouse, Size screen);
  ~CMousePointerSource();
  CMousePointerSource(const CMousePointerSource&) = delete;
  CMousePointerSource& operator=(const CMousePointerSource&) = delete;

  // Nothing while the position and the button stay the same.
  std::optional<PointerSample> GetPointerSample();

  // Gives up the device while a boot option runs, and takes it back.
  void Pause();
  void Resume();
  // Drops the samples that piled up while nothing read them, and gives the state that they have left.
  PointerSample DiscardPending();

  GUI_MOUSE_PROTOCOL& GetMouse() const { return mouse_; }
  // Where the last sample was.
  Point GetPosition() const { return last_.at; }

 private:
  Point PollPosition();
  // Where the service says the pointer is, held to the screen.
  Point ReadPosition();
  GUI_MOUSE_BUTTON ReadButton();

  GUI_MOUSE_PROTOCOL& mouse_;
  const Size screen_;  // every position is held inside it
  PointerSample last_;
};

}  // namespace ui
