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
  // Takes what the device has queued, and reports nothing of it: the pointer was another program's.
  void DropSamples();

  GUI_MOUSE_PROTOCOL& GetMouse() const { return mouse_; }
  // Where the last sample was.
  Point GetPosition() const { return last_.at; }

 private:
  Point PollPosition();
  GUI_MOUSE_BUTTON ReadButton();

  GUI_MOUSE_PROTOCOL& mouse_;
  PointerSample last_;
};

}  // namespace ui
