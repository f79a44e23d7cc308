// The look of the graphical setup: one flat, dark theme on an 8-pixel grid.
#pragma once

#include "ui/core/geometry.h"

namespace ui {

constexpr Colour WithAlpha(Colour colour, uint8_t alpha) {
  return (colour & 0x00ffffff) | Colour{alpha} << 24;
}

// The picture packer reads the lines of this form too: a picture's "colour=PanelGrey" is kPanelGrey.
inline constexpr Colour kBackdrop = 0xff161718;    // the screen behind the panels
inline constexpr Colour kWellGrey = 0xff1f2021;    // sunken areas: lists, graphs, edit boxes
inline constexpr Colour kPanelGrey = 0xff2b2c2d;   // panels and dialogs
inline constexpr Colour kRaisedGrey = 0xff3a3b3d;  // buttons and tiles on a panel
inline constexpr Colour kCharcoal = 0xff404040;    // text on a light ground
inline constexpr Colour kLineGrey = 0xff505154;    // rules and resting outlines
inline constexpr Colour kDisabledGrey = 0xff727271;
inline constexpr Colour kMutedGrey = 0xff9e9e9e;  // secondary text
inline constexpr Colour kLightGrey = 0xffcccccc;
inline constexpr Colour kAccent = 0xffff0037;
inline constexpr Colour kDeepAccent = 0xffa20000;
inline constexpr Colour kAmber = 0xfff2b700;
inline constexpr Colour kOrange = 0xfff08040;
inline constexpr Colour kGreen = 0xff3cc26b;
inline constexpr Colour kCyan = 0xff1cecfe;

// Among a widget's colours by look, kTransparent means "keep the colour that is shown". This one is
// invisible too, but does replace it.
inline constexpr Colour kClear = 1;

// Washes laid over whatever is behind.
inline constexpr Colour kFocusWash = WithAlpha(kWhite, 0x55);
inline constexpr Colour kHoverWash = WithAlpha(kWhite, 0x33);
inline constexpr Colour kDisabledWash = WithAlpha(kWhite, 0x0c);
inline constexpr Colour kAccentWash = WithAlpha(kDeepAccent, 0x66);

inline constexpr int kGrid = 8;

}  // namespace ui
