#include "engine/images/logo_drawing.h"

#include <algorithm>
#include <utility>

#include "engine/images/bmp.h"
#include "engine/images/jpeg.h"
#include "engine/images/post_screen.h"

namespace engine {
namespace {

// Operating systems expect the logo within 40 % of the screen, with its centre 38.2 % from the top.
template <typename Number>
Number LogoShareOf(Number length) {
  return length * 4 / 10;
}

constexpr size_t kLeastLogoFileSize = 0x400000;

// Offsets come from other drivers. One beyond this is off every screen, and sums of it cannot overflow.
constexpr int64_t kFarthestOffset = INT32_MAX;

struct Point {
  int64_t x;
  int64_t y;
};

Point TopLeftCorner(const PixelImage& image, const ImagePosition& position) {
  const auto width = static_cast<int64_t>(image.width());
  const auto height = static_cast<int64_t>(image.height());
  const auto screen_width = static_cast<int64_t>(GetScreenResolution().width);
  const auto screen_height = static_cast<int64_t>(GetScreenResolution().height);

  const int64_t left = std::clamp(position.x, -kFarthestOffset, kFarthestOffset);
  const int64_t top = std::clamp(position.y, -kFarthestOffset, kFarthestOffset);
  const int64_t right = screen_width - width - left;
  const int64_t bottom = screen_height - height - top;
  const Point centre = {(screen_width - width) / 2, (screen_height - height) / 2};
  const std::optional<PixelRect>& placement_override = PostScreen::Current().placement_override;
  const Point shift = {static_cast<int64_t>(placement_override ? placement_override->x : 0),
                       static_cast<int64_t>(placement_override ? placement_override->y : 0)};

  switch (position.placement) {
    case Placement::kTopLeft:
      return placement_override ? shift : Point{left, top};
    case Placement::kTopCentre:
      return {centre.x, top};
    case Placement::kTopRight:
      return {right, top};
    case Placement::kCentreRight:
      return {right, centre.y};
    case Placement::kBottomRight:
      return {right, bottom};
    case Placement::kBottomCentre:
      return {centre.x, bottom};
    case Placement::kBottomLeft:
      return {left, bottom};
    case Placement::kCentreLeft:
      return {left, centre.y};
    case Placement::kCentre:
      if (!placement_override && width <= LogoShareOf(screen_width) && height <= LogoShareOf(screen_height)) {
        return {centre.x, LogoTop(screen_height, height)};
      }
      return {centre.x + shift.x, centre.y + shift.y};
  }
  return {left, top};
}

// The part of a picture's width or height that lies on the screen.
struct VisibleSpan {
  size_t skipped;
  size_t start;
  size_t length;
};

VisibleSpan Clip(int64_t start, size_t length, size_t screen_length) {
  const int64_t first = std::max<int64_t>(start, 0);
  const int64_t end = std::min<int64_t>(start + static_cast<int64_t>(length), screen_length);
  return {static_cast<size_t>(first - start), static_cast<size_t>(first),
          static_cast<size_t>(std::max<int64_t>(end - first, 0))};
}

// The size that a picture is to be scaled to, if any.
std::optional<PixelSize> ScaledSize(PixelSize image, PixelSize screen) {
  const PostScreen& post_screen = PostScreen::Current();
  if (post_screen.LogoGroupDrawing == 0) return std::nullopt;
  if (post_screen.LogoNativeMode) return NativeLogoSize(image, screen);
  const auto [numerator, denominator] = post_screen.logo_scale_ratio;
  if (numerator == 0 || denominator == 0) return std::nullopt;
  return PixelSize{image.width * numerator / denominator, image.height * numerator / denominator};
}

EFI_STATUS DecodeImageFile(ByteSpan file, PixelImage& image) {
  if (HasBmpSignature(file)) return ConvertBmpToPixels(file, image);
  if (HasJpegSignature(file)) return ConvertJpegToPixels(file, image);
  return EFI_UNSUPPORTED;
}

bool FitsOnScreen(PixelSize size) {
  const PixelSize screen = GetScreenResolution();
  return size.width <= screen.width && size.height <= screen.height;
}

}  // namespace

int64_t LogoTop(int64_t screen_height, int64_t height) { return screen_height * 382 / 1000 - height / 2; }

PixelSize NativeLogoSize(PixelSize image, PixelSize screen) {
  PixelSize target = {LogoShareOf(screen.width), LogoShareOf(screen.height)};
  if (image.width * target.height < image.height * target.width) {
    target.width = LogoShareOf(screen.height * image.width) / image.height;
  } else {
    target.height = LogoShareOf(screen.width * image.height) / image.width;
  }
  return target;
}

EFI_STATUS DrawImageFile(ByteSpan file, ImagePosition position, ModeSwitch mode_switch, PixelSize& size) {
  size = {};
  PostScreen& post_screen = PostScreen::Current();
  if (!post_screen.graphics_output) return EFI_UNSUPPORTED;
  PixelImage image;
  if (const EFI_STATUS status = DecodeImageFile(file, image); EFI_ERROR(status)) return status;
  size = {image.width(), image.height()};

  if (mode_switch == ModeSwitch::kWhenTooLarge && !post_screen.LogoNativeMode && !FitsOnScreen(size)) {
    SetNearestGraphicsMode(size);
  }
  const PixelSize screen = post_screen.last_image_screen_size = GetScreenResolution();

  if (const auto target = ScaledSize(size, screen)) {
    if (auto scaled = PixelImage::Allocate(target->width, target->height)) {
      ScaleImageBilinear(image, *scaled);
      image = std::move(*scaled);
    }
    if (post_screen.LogoNativeMode && position.placement == Placement::kTopCentre) {
      position.y = LogoTop(screen.height, image.height());
    }
  } else if (!FitsOnScreen(size)) {
    return EFI_SUCCESS;
  }
  BlitImageAtPlacement(image, position);
  return EFI_SUCCESS;
}

void BlitImageAtPlacement(const PixelImage& image, const ImagePosition& position) {
  const Point corner = TopLeftCorner(image, position);
  PixelSize size = {image.width(), image.height()};
  const PostScreen& post_screen = PostScreen::Current();
  if (const auto& cut = post_screen.placement_override) {
    size = {std::min(size.width, cut->width), std::min(size.height, cut->height)};
  }
  const VisibleSpan across = Clip(corner.x, size.width, GetScreenResolution().width);
  const VisibleSpan down = Clip(corner.y, size.height, GetScreenResolution().height);
  if (across.length == 0 || down.length == 0) return;

  // Blt only reads the buffer in this direction.
  post_screen.graphics_output->Blt(post_screen.graphics_output, const_cast<Pixel*>(image.data()),
                                   EfiBltBufferToVideo, across.skipped, down.skipped, across.start,
                                   down.start, across.length, down.length, image.width() * sizeof(Pixel));
  if (post_screen.LogoGroupDrawing != 0)
    UpdateLogoBounds({across.start, down.start, across.length, down.length});
}

void UpdateLogoBounds(const PixelRect& area) {
  PostScreen& post_screen = PostScreen::Current();
  const PixelRect before = post_screen.LogoGroupDrawing > 1 ? post_screen.logo_bounds : area;
  const size_t left = std::min(before.x, area.x);
  const size_t top = std::min(before.y, area.y);
  const size_t right = std::max(before.x + before.width, area.x + area.width);
  const size_t bottom = std::max(before.y + before.height, area.y + area.height);
  post_screen.logo_bounds = {left, top, right - left, bottom - top};
  ++post_screen.LogoGroupDrawing;
}

PixelRect LogoBounds() { return PostScreen::Current().logo_bounds; }

std::optional<uefi::Buffer> ScreenToBmp() {
  const auto logo = CaptureGraphicsRect(PostScreen::Current().logo_bounds);
  return logo ? ConvertPixelsToBmp(*logo, kLeastLogoFileSize) : std::nullopt;
}

}  // namespace engine
