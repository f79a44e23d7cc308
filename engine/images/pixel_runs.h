// Pixels held as runs: of one pixel repeated, or of pixels as they are. A page of the setup, with its
// flat areas, takes a small part of its size so, and no picture takes much more than its own.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "uefi/pool.h"

namespace engine {

class PixelRuns {
 public:
  using Pixels = std::span<const uint32_t>;

  // Packs the pieces that `piece` gives for 0 to `count` - 1, one after the other. A piece must be shorter
  // than 2^31 pixels. Nothing when memory is short.
  static std::optional<PixelRuns> Pack(size_t count, const std::function<Pixels(size_t)>& piece);

  // Fills `pixels` with the next of those that were packed; those beyond the last are 0.
  void Unpack(std::span<uint32_t> pixels);

  size_t packed_bytes() const { return words_.size(); }

 private:
  explicit PixelRuns(uefi::Buffer words) : words_(std::move(words)) {}

  uint32_t NextWord();

  uefi::Buffer words_;
  size_t next_ = 0;  // Where in the words the next one to read starts, in bytes.
  size_t run_left_ = 0;
  bool repeated_ = false;
  uint32_t repeated_pixel_ = 0;
};

}  // namespace engine
