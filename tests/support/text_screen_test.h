// The fixture of tests of the text screen and its popups: the engine's strings, the key-code input, and a
// blank console of 100 x 31.
#pragma once

#include "board/console/console.h"
#include "engine/core/driver_instance.h"
#include "engine/strings/hii_strings.h"
#include "engine/textscreen/screen.h"
#include "tests/support/firmware_test.h"

class TextScreenTest : public FirmwareTest {
 protected:
  TextScreenTest() {
    board::InstallConsoleServices();
    driver_instance.LocateHiiProtocols();
    engine::RegisterOwnStrings();
    engine::ResetTextMode();
    engine::ClearScreen();
    engine::FlushScreen();
  }

  // Starts a popup and lets it draw itself.
  void Open(std::function<void()> popup) {
    Start(std::move(popup));
    Wait(10ms);
  }

  // What the console shows from a cell to the end of its row.
  std::u16string TextAt(size_t column, size_t row) const {
    const std::u16string text = firmware.text.Row(row);
    return text.substr(std::min(column, text.size()));
  }

  uint8_t AttributeAt(size_t column, size_t row) const { return firmware.text.At(column, row).attribute; }
  bool Shows(std::u16string_view text) const { return firmware.text.Shows(text); }
  bool IsBlank() const { return firmware.text.Text().find_first_not_of(u" \n") == std::u16string::npos; }
};
