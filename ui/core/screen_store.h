// The frame buffer, through Graphics Output.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "uefi/pool.h"
#include "uefi/protocols/graphics_output.h"
#include "ui/core/geometry.h"

namespace ui {

class CScreenStore {
 public:
  // Works on `output` in its current mode from now on, and forgets a saved screen.
  void Attach(EFI_GRAPHICS_OUTPUT_PROTOCOL& output);

  EFI_GRAPHICS_OUTPUT_PROTOCOL& GetGraphicsOutput() const { return *output_; }
  Size GetSize() const { return size_; }

  // Copies those parts of a screen-sized picture to the same places on the screen.
  void BltRectangles(std::span<const Rect> rectangles, std::span<const uint32_t> pixels);
  // Copies `area` of the screen from a picture of rows of `row_length` pixels whose top left corner lies at
  // `origin` on the screen.
  void BltPicture(const Rect& area, const uint32_t* pixels, int row_length, Point origin);
  void Blank();

  // For the time in which something else draws. A saved screen can be restored again and again.
  void SaveScreen();
  void RestoreScreen();

 private:
  Size CurrentModeSize() const;

  EFI_GRAPHICS_OUTPUT_PROTOCOL* output_ = nullptr;
  Size size_;
  std::optional<uefi::Buffer> saved_;
  Size saved_size_;
};

CScreenStore& GetScreenStore();

}  // namespace ui
