// Placing and scaling the pictures of the POST screens, and the rectangle that the logo covers.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/images/graphics_screen.h"
#include "uefi/pool.h"

namespace engine {

// The display attributes of the OEM badging protocol. The offsets count from the named edges, and are
// ignored in a direction that is centred. Any other value stands for kTopLeft.
enum class Placement : uint32_t {
  kTopLeft = 0,
  kTopCentre = 1,
  kTopRight = 2,
  kCentreRight = 3,
  kBottomRight = 4,
  kBottomCentre = 5,
  kBottomLeft = 6,
  kCentreLeft = 7,
  kCentre = 8,  // a small picture goes a little above the middle
};

struct ImagePosition {
  Placement placement = Placement::kTopLeft;
  int64_t x = 0;
  int64_t y = 0;
};

struct ScaleRatio {
  size_t numerator = 0;
  size_t denominator = 0;
};

// The size that the native logo mode gives a picture, and the row at which a logo of that height starts.
PixelSize NativeLogoSize(PixelSize image, PixelSize screen);
int64_t LogoTop(int64_t screen_height, int64_t height);

enum class ModeSwitch : bool { kNever, kWhenTooLarge };

// Draws a BMP or JPEG file; `size` receives its size before any scaling. A picture that is larger than the
// screen and not scaled is left out, which is no error.
EFI_STATUS DrawImageFile(ByteSpan file, ImagePosition position, ModeSwitch mode_switch, PixelSize& size);

// Draws what of the picture lies on the screen.
void BlitImageAtPlacement(const PixelImage& image, const ImagePosition& position);

// Counts a rectangle into the logo's bounds.
void UpdateLogoBounds(const PixelRect& area);
PixelRect LogoBounds();

// What the screen shows within the logo's bounds, as a 24-bit BMP file.
std::optional<uefi::Buffer> ScreenToBmp();

}  // namespace engine
