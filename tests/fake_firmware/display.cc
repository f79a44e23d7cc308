/*
 * Keeps a screen as a vector of 32-bit pixels and serves the Graphics Output calls on it. Select
 * is the centre: it sets the mode's description, allocates a black frame to match and points the
 * public mode structure at both. Transfer checks a rectangle against that mode, counts it if it
 * changes the screen, and turns every operation into one row-by-row copy between two corners. What
 * a test reads comes from the same frame.
 */
#include "tests/fake_firmware/display.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "tests/fake_firmware/device_memory.h"
#include "tests/fake_firmware/device_paths.h"
#include "tests/fake_firmware/events.h"
#include "tests/fake_firmware/handles.h"
#include "tests/fake_firmware/png_writer.h"
#include "tests/fake_firmware/pool.h"
#include "tests/fake_firmware/slot.h"
#include "uefi/handles.h"

namespace fake {
namespace {

constexpr size_t kPixelSize = sizeof(EFI_GRAPHICS_OUTPUT_BLT_PIXEL);
constexpr uint32_t kColourBits = 0xFFFFFF;
constexpr uint8_t kPciDevice = 1;

EFI_GRAPHICS_OUTPUT_MODE_INFORMATION InfoOf(Display::Resolution mode) {
  return {0, mode.width, mode.height, PixelBlueGreenRedReserved8BitPerColor, {}, mode.width};
}

// One corner of a rectangle, in a caller's buffer or on the screen.
struct Corner {
  // In a 1024-pixel-wide frame a row takes 4096 bytes, so x = 2, y = 1 starts at byte 4096 + 8 =
  // 4104.
  Corner(void* pixels, size_t row_bytes, size_t x, size_t y)
      : start(static_cast<uint8_t*>(pixels) + y * row_bytes + x * kPixelSize), stride(row_bytes) {}

  uint8_t* start;
  size_t stride;
};

void CopyRectangle(Corner from, Corner to, size_t width, size_t height) {
  // Source and target may overlap on the screen. When a rectangle moves down by ten rows, row 0
  // would overwrite row 10 before that was read, so the last row goes first. Overlap inside a row
  // is left to memmove.
  const bool bottom_first = to.start > from.start;
  for (size_t i = 0; i < height; ++i) {
    const size_t row = bottom_first ? height - 1 - i : i;
    std::memmove(to.start + row * to.stride, from.start + row * from.stride, width * kPixelSize);
  }
}

}  // namespace

Display::Display() {
  QueryMode = kMethod<&Display::Describe>;
  SetMode = kMethod<&Display::Select>;
  Blt = kMethod<&Display::Transfer>;
  Mode = &mode_;
  SetModes({{640, 480}, {800, 600}, {1024, 768}}, 2);
  Plug();
}

void Display::Plug() {
  handle_ = Handles::Instance().AddPath(PciPath(kPciDevice));
  Handles::Instance().Add<EFI_GRAPHICS_OUTPUT_PROTOCOL>(this, handle_);
}

// The exchange leaves handle() null until Plug is called again.
void Display::Unplug() { Handles::Instance().RemoveHandle(std::exchange(handle_, nullptr)); }

void Display::SetModes(std::vector<Resolution> modes, uint32_t current) {
  modes_ = std::move(modes);
  Select(current);
  // Select counts a change of its own, so the counter is cleared after it.
  mode_changes = 0;
}

// The fourth byte of a pixel is reserved and is stored as the caller sent it, so it is masked off
// before a test compares colours.
uint32_t Display::Pixel(size_t x, size_t y) const { return frame_.at(y * width() + x) & kColourBits; }

std::vector<uint32_t> Display::Pixels() const {
  std::vector<uint32_t> pixels = frame_;
  for (uint32_t& pixel : pixels) pixel &= kColourBits;
  return pixels;
}

void Display::SavePng(const std::string& path) const { WritePng(path, width(), height(), frame_); }

EFI_STATUS Display::Describe(uint32_t mode, size_t* size, EFI_GRAPHICS_OUTPUT_MODE_INFORMATION** info) {
  if (mode >= modes_.size() || !size || !info) return EFI_INVALID_PARAMETER;
  const auto described = InfoOf(modes_[mode]);
  *size = sizeof described;
  *info = Pool::Instance().CopyArray(std::span(&described, 1));
  // The description is a pool copy that belongs to the caller, and a null copy means that the pool
  // gave no memory.
  return *info ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

EFI_STATUS Display::Select(uint32_t mode) {
  if (mode >= modes_.size()) return EFI_UNSUPPORTED;
  ++mode_changes;
  // This comes before the frame, because width() and height() read it.
  info_ = InfoOf(modes_[mode]);
  {
    const DeviceMemory frame;
    frame_ = std::vector<uint32_t>(size_t{width()} * height());
  }
  // The new frame may lie elsewhere than the old one, so its address is taken again here. A client
  // that kept the earlier base must read it anew after a mode change.
  mode_ = {.MaxMode = static_cast<uint32_t>(modes_.size()),
           .Mode = mode,
           .Info = &info_,
           .SizeOfInfo = sizeof info_,
           .FrameBufferBase = reinterpret_cast<uintptr_t>(frame_.data()),
           .FrameBufferSize = frame_.size() * kPixelSize};
  return EFI_SUCCESS;
}

bool Display::Holds(size_t x, size_t y, size_t columns, size_t rows) const {
  // Subtracting after the first two checks cannot wrap, while x + columns could for a huge count.
  // On a screen 1024 wide, x = 1000 leaves room for 24 columns.
  return x < width() && y < height() && columns <= width() - x && rows <= height() - y;
}

EFI_STATUS Display::Transfer(EFI_GRAPHICS_OUTPUT_BLT_PIXEL* buffer,
                             EFI_GRAPHICS_OUTPUT_BLT_OPERATION operation, size_t from_x, size_t from_y,
                             size_t to_x, size_t to_y, size_t columns, size_t rows, size_t row_bytes) {
  Events::Instance().RequireAtMost(TPL_NOTIFY, "Blt");
  const bool reads_screen = operation == EfiBltVideoToBltBuffer || operation == EfiBltVideoToVideo;
  const bool writes_screen = operation != EfiBltVideoToBltBuffer;
  // Only the sides that lie on the screen are checked. A refused operation returns before the
  // counters change.
  if (operation > EfiBltVideoToVideo || columns == 0 || rows == 0 ||
      (reads_screen && !Holds(from_x, from_y, columns, rows)) ||
      (writes_screen && !Holds(to_x, to_y, columns, rows))) {
    return EFI_INVALID_PARAMETER;
  }
  if (writes_screen) {
    ++blt_count;
    blt_pixels += columns * rows;
  }

  const auto corner = [&](bool on_screen, size_t x, size_t y) {
    if (on_screen) return Corner(frame_.data(), width() * kPixelSize, x, y);
    // A row length of 0 means that the buffer holds just the rectangle, with its rows packed
    // together.
    return Corner(buffer, row_bytes != 0 ? row_bytes : columns * kPixelSize, x, y);
  };
  const Corner to = corner(writes_screen, to_x, to_y);
  if (operation == EfiBltVideoFill) {
    // A fill reads only the first pixel of the buffer. One row is made of it, and the stride of 0
    // makes the copy take that same row for each row of the target.
    std::vector<uint32_t> row(columns, std::bit_cast<uint32_t>(*buffer));
    CopyRectangle(Corner(row.data(), 0, 0, 0), to, columns, rows);
  } else {
    CopyRectangle(corner(reads_screen, from_x, from_y), to, columns, rows);
  }
  return EFI_SUCCESS;
}

}  // namespace fake
