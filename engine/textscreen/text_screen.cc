#include "engine/textscreen/text_screen.h"

#include <utility>

#include "engine/textscreen/message_box.h"

namespace engine {

TextScreen::TextScreen() { AllocScreenBuffers(); }

TextScreen::~TextScreen() {
  // A box puts back the screen from beneath it, so it goes while this is still the current screen.
  timed_boxes.clear();
}

}  // namespace engine
