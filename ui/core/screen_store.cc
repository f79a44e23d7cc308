#include "ui/core/screen_store.h"

namespace ui {
namespace {

using Pixel = EFI_GRAPHICS_OUTPUT_BLT_PIXEL;

// A failure leaves the old picture standing, and nobody could do anything about it.
// `origin` is where the buffer's first pixel lies on the screen.
void Blt(EFI_GRAPHICS_OUTPUT_PROTOCOL& output, EFI_GRAPHICS_OUTPUT_BLT_OPERATION operation, Pixel* pixels,
         int row_length, const Rect& area, Point origin = {}) {
  output.Blt(&output, pixels, operation, area.x - origin.x, area.y - origin.y, area.x, area.y, area.width,
             area.height, row_length * sizeof(Pixel));
}

}  // namespace

CScreenStore& GetScreenStore() {
  static auto& store = *new CScreenStore;
  return store;
}

void CScreenStore::Attach(EFI_GRAPHICS_OUTPUT_PROTOCOL& output) {
  output_ = &output;
  size_ = CurrentModeSize();
  saved_.reset();
}

Size CScreenStore::CurrentModeSize() const {
  const auto& mode = *output_->Mode->Info;
  return {static_cast<int>(mode.HorizontalResolution), static_cast<int>(mode.VerticalResolution)};
}

void CScreenStore::BltRectangles(std::span<const Rect> rectangles, std::span<const uint32_t> pixels) {
  auto* source = reinterpret_cast<Pixel*>(const_cast<uint32_t*>(pixels.data()));
  for (const Rect& area : rectangles) Blt(*output_, EfiBltBufferToVideo, source, size_.width, area);
}

void CScreenStore::BltPicture(const Rect& area, const uint32_t* pixels, int row_length, Point origin) {
  auto* source = reinterpret_cast<Pixel*>(const_cast<uint32_t*>(pixels));
  Blt(*output_, EfiBltBufferToVideo, source, row_length, area, origin);
}

void CScreenStore::Blank() {
  Pixel black = {};
  Blt(*output_, EfiBltVideoFill, &black, 0, Rect::At({}, CurrentModeSize()));
}

void CScreenStore::SaveScreen() {
  saved_.reset();
  saved_size_ = CurrentModeSize();
  saved_ = uefi::Buffer::Allocate(sizeof(Pixel) * saved_size_.width * saved_size_.height);
  if (!saved_) return;
  Blt(*output_, EfiBltVideoToBltBuffer, reinterpret_cast<Pixel*>(saved_->data()), saved_size_.width,
      Rect::At({}, saved_size_));
}

void CScreenStore::RestoreScreen() {
  if (!saved_) return;
  // A boot loader may have left another mode behind.
  const Rect area = Rect::At({}, saved_size_).Intersection(Rect::At({}, CurrentModeSize()));
  Blt(*output_, EfiBltBufferToVideo, reinterpret_cast<Pixel*>(saved_->data()), saved_size_.width, area);
}

}  // namespace ui
