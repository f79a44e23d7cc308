// Reads files by name: "file://PATH" on whichever volume has it, or a file built into the firmware.
#pragma once

#include <optional>
#include <string_view>

#include "uefi/file.h"

namespace ui {

// An open file, closed with its scope.
class FILE_STREAM {
 public:
  enum class Origin { kStart, kCurrent, kEnd };

  explicit FILE_STREAM(ByteSpan memory) : memory_(memory), size_(memory_.size()) {}
  FILE_STREAM(uefi::File file, uint64_t size) : file_(std::move(file)), size_(size) {}

  uint64_t size() const { return size_; }
  uint64_t position() const { return position_; }

  // No position lies beyond the end; a failure leaves the position as it was.
  EFI_STATUS SeekStream(uint64_t offset, Origin origin);
  // Fills the whole of `bytes`, or fails.
  EFI_STATUS ReadStream(MutableByteSpan bytes);

 private:
  ByteSpan memory_;
  uefi::File file_;
  uint64_t size_;
  uint64_t position_ = 0;
};

// A "file://" name is looked for on the driver's own volume, then on volume N if it goes on with "fsN:\",
// then on every other volume. `mode` holds EFI_FILE_MODE_READ, and may hold EFI_FILE_MODE_WRITE.
std::optional<FILE_STREAM> OpenStream(std::string_view name, uint64_t mode = EFI_FILE_MODE_READ);

}  // namespace ui
