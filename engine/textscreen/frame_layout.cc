#include "engine/textscreen/frame_layout.h"

#include "engine/textscreen/screen.h"
#include "engine/textscreen/text_screen.h"

namespace engine {
namespace {

constexpr FRAME_LAYOUT kNarrowFrames[] = {
    {FrameType::kTitleBar, {0, 0, 80, 1}, kTextWhite, kOnBlue},
    {FrameType::kMenuBar, {0, 1, 80, 1}, kTextLightGrey, kOnBlue},
    {FrameType::kPageArea, {1, 3, 51, 20}, kTextBlue, kOnLightGrey},
    {FrameType::kHelpArea, {54, 3, 25, 9}, kTextBlue, kOnLightGrey},
    {FrameType::kKeyHelpArea, {54, 13, 25, 9}, kTextBlue, kOnLightGrey},
    {FrameType::kBottomLine, {0, 23, 80, 1}, kTextLightGrey, kOnBlue},
};

constexpr FRAME_LAYOUT kWideFrames[] = {
    {FrameType::kTitleBar, {0, 0, 100, 1}, kTextWhite, kOnBlue},
    {FrameType::kMenuBar, {0, 1, 100, 1}, kTextLightGrey, kOnBlue},
    {FrameType::kPageArea, {1, 3, 64, 26}, kTextBlue, kOnLightGrey},
    {FrameType::kHelpArea, {67, 3, 32, 11}, kTextBlue, kOnLightGrey},
    {FrameType::kKeyHelpArea, {67, 16, 32, 13}, kTextBlue, kOnLightGrey},
    {FrameType::kBottomLine, {0, 30, 100, 1}, kTextLightGrey, kOnBlue},
};

constexpr FrameStyle kNarrowStyle = {.frames = kNarrowFrames, .margin = 2, .label_width = 24};
constexpr FrameStyle kWideStyle = {.frames = kWideFrames, .margin = 2, .label_width = 37};

}  // namespace

const FrameStyle& CurrentFrameStyle() {
  const FrameStyle* chosen = TextScreen::Current().frame_style;
  return chosen ? *chosen : kNarrowStyle;
}

void SetFrameStyle() {
  ResetTextMode();
  TextScreen::Current().frame_style = ScreenColumns() == kMaxScreenColumns ? &kWideStyle : &kNarrowStyle;
}

}  // namespace engine
