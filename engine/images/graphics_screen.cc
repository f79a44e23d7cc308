#include "engine/images/graphics_screen.h"

#include <cstdint>

#include "engine/images/post_screen.h"
#include "engine/textscreen/screen.h"
#include "engine/upcalls.h"
#include "uefi/pool.h"
#include "uefi/protocols/console_control.h"

namespace engine {
namespace {

size_t Distance(size_t a, size_t b) { return a > b ? a - b : b - a; }

EFI_GRAPHICS_OUTPUT_PROTOCOL* Graphics() { return PostScreen::Current().graphics_output; }

PixelRect WholeScreen() {
  const auto [width, height] = GetScreenResolution();
  return {0, 0, width, height};
}

}  // namespace

PixelSize GetScreenResolution() {
  auto* graphics = Graphics();
  if (!graphics) return {};
  const auto& mode = *graphics->Mode->Info;
  return {mode.HorizontalResolution, mode.VerticalResolution};
}

std::optional<PixelSize> QueryGraphicsMode(EFI_GRAPHICS_OUTPUT_PROTOCOL& graphics, uint32_t mode) {
  size_t size = 0;
  EFI_GRAPHICS_OUTPUT_MODE_INFORMATION* answer = nullptr;
  if (EFI_ERROR(graphics.QueryMode(&graphics, mode, &size, &answer))) return std::nullopt;
  const uefi::PoolPtr<EFI_GRAPHICS_OUTPUT_MODE_INFORMATION> info(answer);
  if (!info || size == 0) return std::nullopt;
  return PixelSize{info->HorizontalResolution, info->VerticalResolution};
}

void SetNearestGraphicsMode(PixelSize wanted) {
  auto* graphics = Graphics();
  if (!graphics) return;
  uint32_t nearest = 0;
  size_t least_distance = SIZE_MAX;
  for (uint32_t mode = 0; mode < graphics->Mode->MaxMode; ++mode) {
    const auto size = QueryGraphicsMode(*graphics, mode);
    if (!size) continue;
    const size_t distance = Distance(size->width, wanted.width) + Distance(size->height, wanted.height);
    if (distance <= least_distance) {
      nearest = mode;
      least_distance = distance;
    }
  }
  graphics->SetMode(graphics, nearest);
}

void FillGraphicsRect(const PixelRect& area, Pixel colour) {
  auto* graphics = Graphics();
  if (!graphics || area.width == 0 || area.height == 0) return;
  graphics->Blt(graphics, &colour, EfiBltVideoFill, 0, 0, area.x, area.y, area.width, area.height, 0);
}

void ClearGraphicsScreen() { FillGraphicsRect(WholeScreen(), Pixel{}); }

std::optional<PixelImage> CaptureGraphicsRect(const PixelRect& area) {
  auto* graphics = Graphics();
  if (!graphics) return std::nullopt;
  auto image = PixelImage::Allocate(area.width, area.height);
  if (!image || EFI_ERROR(graphics->Blt(graphics, image->data(), EfiBltVideoToBltBuffer, area.x, area.y, 0, 0,
                                        area.width, area.height, 0))) {
    return std::nullopt;
  }
  return image;
}

std::optional<PixelImage> CaptureGraphicsScreen() {
  return PostScreen::Current().logo_shown ? CaptureGraphicsRect(WholeScreen()) : std::nullopt;
}

void RestoreGraphicsScreen(std::optional<PixelImage> capture) {
  const PostScreen& screen = PostScreen::Current();
  if (capture && screen.graphics_output) {
    if (auto* control = screen.console_control) control->SetMode(control, EfiConsoleControlScreenGraphics);
    const PixelSize size = {capture->width(), capture->height()};
    if (GetScreenResolution() != size) SetNearestGraphicsMode(size);
    screen.graphics_output->Blt(screen.graphics_output, capture->data(), EfiBltBufferToVideo, 0, 0, 0, 0,
                                size.width, size.height, 0);
  }
  if (gST->ConOut && !(screen.logo_shown && screen.graphics_output)) {
    ForgetShownScreen();
    ClearGraphicsScreen();
    InvalidateBgrt();
    DrawPostScreen();
  }
}

}  // namespace engine
