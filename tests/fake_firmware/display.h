// A Graphics Output device whose pixels a test can read.
#pragma once

#include <string>
#include <vector>

#include "uefi/protocols/graphics_output.h"

namespace fake {

class Display : public EFI_GRAPHICS_OUTPUT_PROTOCOL {
 public:
  struct Resolution {
    uint32_t width;
    uint32_t height;
  };

  // Offers 640 x 480, 800 x 600 and 1024 x 768, and starts in the last.
  Display();

  // Removes the device from the machine, and brings it back on a new handle with a device path.
  void Unplug();
  void Plug();
  EFI_HANDLE handle() const { return handle_; }

  void SetModes(std::vector<Resolution> modes, uint32_t current = 0);

  uint32_t width() const { return info_.HorizontalResolution; }
  uint32_t height() const { return info_.VerticalResolution; }
  // Colours are 0xRRGGBB.
  uint32_t Pixel(size_t x, size_t y) const;
  std::vector<uint32_t> Pixels() const;
  void SavePng(const std::string& path) const;

  // Of the operations that changed the screen.
  size_t blt_count = 0;
  size_t blt_pixels = 0;
  size_t mode_changes = 0;

 private:
  bool Holds(size_t x, size_t y, size_t width, size_t height) const;
  EFI_STATUS Describe(uint32_t mode, size_t* size, EFI_GRAPHICS_OUTPUT_MODE_INFORMATION** info);
  EFI_STATUS Select(uint32_t mode);
  EFI_STATUS Transfer(EFI_GRAPHICS_OUTPUT_BLT_PIXEL* buffer, EFI_GRAPHICS_OUTPUT_BLT_OPERATION operation,
                      size_t from_x, size_t from_y, size_t to_x, size_t to_y, size_t width, size_t height,
                      size_t row_bytes);

  EFI_HANDLE handle_ = nullptr;
  std::vector<Resolution> modes_;
  EFI_GRAPHICS_OUTPUT_MODE_INFORMATION info_{};
  EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE mode_{};
  std::vector<uint32_t> frame_;
};

}  // namespace fake
