// The owner of the graphics POST screen's state.
#pragma once

#include <optional>
#include <utility>

#include "engine/images/graphics_screen.h"
#include "engine/images/logo_drawing.h"
#include "engine/images/progress_bar.h"
#include "uefi/scope.h"

namespace engine {

// Owns what POST knows of the graphics screen: the consoles that POST keeps current, whether the logo is on
// display, how the logo's pictures are placed and scaled and what they cover, and the progress bar. The
// driver makes one when it starts and keeps it for as long as it is loaded: the consoles may arrive at any
// time, and a user interface override is handed the addresses of two fields. A test makes its own.
class PostScreen : public uefi::InForce<PostScreen> {
 public:
  // Each is null until its protocol has arrived.
  EFI_GRAPHICS_OUTPUT_PROTOCOL* graphics_output = nullptr;
  EFI_CONSOLE_CONTROL_PROTOCOL* console_control = nullptr;

  // The logo screen is on display, rather than the text POST screen.
  bool logo_shown = false;

  // 0: pictures are not part of the logo, so neither scaled nor counted into its bounds. 1: the next
  // picture starts the bounds. Each picture drawn adds 1.
  unsigned LogoGroupDrawing = 0;

  // Scale the logo's pictures to 40 % of the screen, and never switch the mode for a large picture.
  bool LogoNativeMode = true;

  // Scales the logo's pictures when LogoNativeMode is off, unless either number is 0.
  ScaleRatio logo_scale_ratio;

  // Gives kTopLeft and kCentre these offsets, and cuts every picture to this size.
  std::optional<PixelRect> placement_override;

  // The size of the screen when the last picture file was drawn.
  PixelSize last_image_screen_size;

  // What the pictures of the logo cover.
  PixelRect logo_bounds;

  PROGRESS_BAR progress_bar;
};

}  // namespace engine
