// Sends rows of the text screen to the console, leaving out what it already shows. A console may be
// a slow serial line.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "engine/textscreen/screen.h"

struct EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL;

namespace engine {

class RowWriter {
 public:
  explicit RowWriter(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL& console) : console_(console) {}

  // Makes the console's `row`, which now shows `shown`, show `cells`.
  void Write(size_t row, std::span<const Cell> cells, std::span<const Cell> shown);

 private:
  struct Difference {
    size_t first;
    size_t end;
  };

  size_t NextCharacter(size_t column) const;
  size_t RunEnd(size_t start) const;
  std::optional<Difference> FindDifference(size_t start, size_t end) const;
  size_t UpdateRun(size_t start, size_t end);
  void Output(size_t start, size_t end);

  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL& console_;
  std::optional<Attribute> console_attribute_;
  std::optional<size_t> console_column_;  // where the last output on this row ended
  size_t row_ = 0;
  std::span<const Cell> cells_;
  std::span<const Cell> shown_;
};

}  // namespace engine
