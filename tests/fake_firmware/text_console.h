// The console's text output, as cells that a test can read. It draws nothing on the display.
#pragma once

#include <string>
#include <vector>

#include "uefi/protocols/simple_text_output.h"
#include "uefi/system_table.h"

namespace fake {

class TextConsole : public EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL {
 public:
  struct Cell {
    char16_t character;
    uint8_t attribute;
  };

  // The stock firmware's numbers; mode 1 does not exist.
  static constexpr size_t kMode80x25 = 0;
  static constexpr size_t kMode100x31 = 2;

  explicit TextConsole(EFI_SYSTEM_TABLE& system);

  // Removes the console output from the machine, and brings it back on a new handle.
  void Unplug();
  void Plug();

  size_t columns() const { return columns_; }
  size_t rows() const { return cells_.size() / columns_; }
  Cell At(size_t column, size_t row) const { return cells_.at(row * columns_ + column); }
  // Without trailing blanks.
  std::u16string Row(size_t row) const;
  // Every row, each ended by '\n'.
  std::u16string Text() const;
  bool Shows(std::u16string_view text) const { return Text().find(text) != std::u16string::npos; }

  // All that was ever written, also what has been cleared or overwritten since.
  std::u16string transcript;

 private:
  Cell Blank() const { return {u' ', static_cast<uint8_t>(mode_.Attribute)}; }
  void LineFeed();
  void Put(char16_t character);
  EFI_STATUS Restart(BOOLEAN);
  EFI_STATUS Write(const char16_t* text);
  EFI_STATUS Describe(size_t mode, size_t* columns, size_t* rows);
  EFI_STATUS Select(size_t mode);
  EFI_STATUS SetColours(size_t attribute);
  EFI_STATUS Clear();
  EFI_STATUS MoveCursor(size_t column, size_t row);
  EFI_STATUS ShowCursor(BOOLEAN visible);

  EFI_SYSTEM_TABLE& system_;
  SIMPLE_TEXT_OUTPUT_MODE mode_{.MaxMode = kMode100x31 + 1};
  size_t columns_ = 0;
  std::vector<Cell> cells_;
};

}  // namespace fake
