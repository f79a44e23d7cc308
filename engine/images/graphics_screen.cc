#include "engine/images/graphics_screen.h"

#include <cstdint>

#include "engine/textscreen/screen.h"
#include "engine/upcalls.h"
#include "uefi/pool.h"
#include "uefi/protocols/console_control.h"

namespace engine {
namespace {

size_t Distance(size_t a, size_t b) { return a > b ? a - b : b - a; }

PixelRect WholeScreen() {
  const auto [width, height] = GetScreenResolution();
  return {0, 0, width, height};
}

}  // namespace

PixelSize GetScreenResolution() {
  if (!GraphicsOutput) return {};
  const auto& mode = *GraphicsOutput->Mode->Info;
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
  if (!GraphicsOutput) return;
  uint32_t nearest = 0;
  size_t least_distance = SIZE_MAX;
  for (uint32_t mode = 0; mode < GraphicsOutput->Mode->MaxMode; ++mode) {
    const auto size = QueryGraphicsMode(*GraphicsOutput, mode);
    if (!size) continue;
    const size_t distance = Distance(size->width, wanted.width) + Distance(size->height, wanted.height);
    if (distance <= least_distance) {
      nearest = mode;
      least_distance = distance;
    }
  }
  GraphicsOutput->SetMode(GraphicsOutput, nearest);
}

void FillGraphicsRect(const PixelRect& area, Pixel colour) {
  if (!GraphicsOutput || area.width == 0 || area.height == 0) return;
  GraphicsOutput->Blt(GraphicsOutput, &colour, EfiBltVideoFill, 0, 0, area.x, area.y, area.width, area.height,
                      0);
}

void ClearGraphicsScreen() { FillGraphicsRect(WholeScreen(), Pixel{}); }

std::optional<PixelImage> CaptureGraphicsRect(const PixelRect& area) {
  if (!GraphicsOutput) return std::nullopt;
  auto image = PixelImage::Allocate(area.width, area.height);
  if (!image || EFI_ERROR(GraphicsOutput->Blt(GraphicsOutput, image->data(), EfiBltVideoToBltBuffer, area.x,
                                              area.y, 0, 0, area.width, area.height, 0))) {
    return std::nullopt;
  }
  return image;
}

std::optional<PixelImage> CaptureGraphicsScreen() {
  return LogoShown ? CaptureGraphicsRect(WholeScreen()) : std::nullopt;
}

void RestoreGraphicsScreen(std::optional<PixelImage> capture) {
  if (capture && GraphicsOutput) {
    if (ConsoleControl) ConsoleControl->SetMode(ConsoleControl, EfiConsoleControlScreenGraphics);
    const PixelSize size = {capture->width(), capture->height()};
    if (GetScreenResolution() != size) SetNearestGraphicsMode(size);
    GraphicsOutput->Blt(GraphicsOutput, capture->data(), EfiBltBufferToVideo, 0, 0, 0, 0, size.width,
                        size.height, 0);
  }
  if (gST->ConOut && !(LogoShown && GraphicsOutput)) {
    ForgetShownScreen();
    ClearGraphicsScreen();
    InvalidateBgrt();
    DrawPostScreen();
  }
}

}  // namespace engine
