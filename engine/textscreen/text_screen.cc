#include "engine/textscreen/text_screen.h"

#include <utility>

#include "engine/textscreen/message_box.h"

namespace engine {

TextScreen::TextScreen() : previous_(std::exchange(current_, this)) { AllocScreenBuffers(); }

TextScreen::~TextScreen() {
  // A box puts back the screen from beneath it, so it goes while this is still the current screen.
  timed_boxes.clear();
  current_ = previous_;
}

}  // namespace engine
