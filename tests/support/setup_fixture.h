// The fixture of the tests of the graphical setup's pages: the whole driver on the sample board.
#pragma once

#include <string_view>

#include "tests/support/driver_test.h"
#include "tests/support/ui_fixture.h"
#include "ui/core/repeat_timer.h"

// A test arranges the machine, then calls EnterSetup. Texts are those on the screen, in UTF-8.
class SetupTest : public DriverTest, public ScreenUser {
 protected:
  SetupTest() : ScreenUser(firmware) {}

  // Starts the driver, opens setup without going through POST, and waits for the first page.
  void EnterSetup();
  // The same, on a board that is set to start in Advanced Mode.
  void EnterAdvancedSetup();
  // Runs `action` inside the setup's loop, as a handler would be, and returns at the next wait for input.
  void InSetup(std::function<void()> action);
  // Lets slides and fades end.
  void FinishAnimations();
  // Waits up to half a minute, as for an answer from the network; fails the test when the text does not come.
  void WaitForText(std::string_view text);

  // The verbs of Advanced Mode. They fail the test when what they name is not there.
  void OpenTab(std::string_view tab);
  // Moves the focus to the row with the arrow keys.
  void FocusRow(std::string_view prompt);
  // Enter on a row: opens its form, or runs its action.
  void Open(std::string_view prompt);
  // Picks an option of a one-of or check box.
  void Choose(std::string_view prompt, std::string_view option);
  void Choose(std::string_view tab, std::string_view prompt, std::string_view option);
  // Types a number or a text.
  void Fill(std::string_view prompt, std::u16string_view text);

  // What the row shows beside its prompt.
  std::string ValueOf(std::string_view prompt);
  // The prompt of the row with the focus, or else the text of the widget that has it.
  std::string FocusedText();

  // A byte of Setup as it is stored, and as it is in the cache.
  uint8_t StoredSetup(size_t offset);
  static uint8_t CachedSetup(size_t offset);
  // Before EnterSetup.
  void StoreSetup(size_t offset, uint8_t value);

 private:
  ui::CRepeatTimer::Handle action_timer_;
};
