// The owner of the text console's screen state.
#pragma once

#include <memory>
#include <vector>

#include "engine/textscreen/message_area.h"
#include "engine/textscreen/screen.h"
#include "uefi/event.h"
#include "uefi/scope.h"

namespace engine {

struct FrameStyle;
class MESSAGE_BOX;
class POPUP_WINDOW;

// A POST box that closes itself when its timer fires.
struct TimedBox {
  std::unique_ptr<MESSAGE_BOX> box;
  uefi::Event timer;
};

// Owns what is on the text console and what is drawn on it: the off-screen copy and what the console was
// last sent, the frame style, the windows that keep the screen from beneath them, the timed POST boxes and
// the POST message area. The driver makes one when it starts and keeps it for as long as it is loaded,
// because the consoles may arrive and another driver may show a form at any time until then. A test makes
// its own.
class TextScreen : public uefi::InForce<TextScreen> {
 public:
  // Starts afresh, as AllocScreenBuffers does, and is the current screen until it goes.
  TextScreen();
  ~TextScreen();

  ScreenBuffers buffers;
  const FrameStyle* frame_style = nullptr;  // the narrow style until SetFrameStyle chooses
  MessageArea post_message_area;
  // From the bottom up. A timed box closes in a notify function, and so not always from the top: these two
  // are changed only at TPL_CALLBACK or above.
  std::vector<POPUP_WINDOW*> windows_with_background;
  std::vector<TimedBox> timed_boxes;
};

}  // namespace engine
