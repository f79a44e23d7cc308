#include "engine/images/pixel_runs.h"

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

// The first word of a run: its length, and whether one pixel stands for all of it.
constexpr uint32_t kRepeated = 1u << 31;
// A shorter repeat takes no fewer words than the same pixels as they are.
constexpr size_t kLeastRepeat = 3;

// Calls emit(repeated, run) for each run of `pixels`, in order.
template <typename Emit>
void SplitIntoRuns(PixelRuns::Pixels pixels, Emit emit) {
  size_t plain_start = 0;
  for (size_t start = 0; start < pixels.size();) {
    size_t end = start + 1;
    while (end < pixels.size() && pixels[end] == pixels[start]) ++end;
    if (end - start >= kLeastRepeat) {
      if (plain_start < start) emit(false, pixels.subspan(plain_start, start - plain_start));
      emit(true, pixels.subspan(start, end - start));
      plain_start = end;
    }
    start = end;
  }
  if (plain_start < pixels.size()) emit(false, pixels.subspan(plain_start));
}

size_t WordsOf(bool repeated, PixelRuns::Pixels run) { return 1 + (repeated ? 1 : run.size()); }

}  // namespace

std::optional<PixelRuns> PixelRuns::Pack(size_t count, const std::function<Pixels(size_t)>& piece) {
  size_t words = 0;
  for (size_t index = 0; index < count; ++index) {
    SplitIntoRuns(piece(index), [&words](bool repeated, Pixels run) { words += WordsOf(repeated, run); });
  }
  std::optional<uefi::Buffer> buffer = uefi::Buffer::Allocate(words * sizeof(uint32_t));
  if (!buffer) return std::nullopt;

  uint8_t* out = buffer->data();
  const auto store = [&out](const void* bytes, size_t size) {
    std::memcpy(out, bytes, size);
    out += size;
  };
  for (size_t index = 0; index < count; ++index) {
    SplitIntoRuns(piece(index), [&store](bool repeated, Pixels run) {
      const uint32_t head = static_cast<uint32_t>(run.size()) | (repeated ? kRepeated : 0);
      store(&head, sizeof(head));
      store(run.data(), (repeated ? 1 : run.size()) * sizeof(uint32_t));
    });
  }
  return PixelRuns(std::move(*buffer));
}

uint32_t PixelRuns::NextWord() {
  uint32_t word = 0;
  std::memcpy(&word, words_.data() + next_, sizeof(word));
  next_ += sizeof(word);
  return word;
}

void PixelRuns::Unpack(std::span<uint32_t> pixels) {
  while (!pixels.empty()) {
    if (run_left_ == 0) {
      if (next_ >= words_.size()) {
        std::ranges::fill(pixels, 0);
        return;
      }
      const uint32_t head = NextWord();
      repeated_ = head & kRepeated;
      run_left_ = head & ~kRepeated;
      if (repeated_) repeated_pixel_ = NextWord();
    }
    const size_t count = std::min(run_left_, pixels.size());
    if (repeated_) {
      std::ranges::fill(pixels.first(count), repeated_pixel_);
    } else {
      std::memcpy(pixels.data(), words_.data() + next_, count * sizeof(uint32_t));
      next_ += count * sizeof(uint32_t);
    }
    run_left_ -= count;
    pixels = pixels.subspan(count);
  }
}

}  // namespace engine
