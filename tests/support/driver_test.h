// The fixture of tests that run the whole driver on the sample board.
#pragma once

#include <vector>

#include "board/chipset/pcie_slots.h"
#include "tests/support/firmware_test.h"
#include "uefi/platform/post_manager.h"

// At first only the build's volume is there. A test arranges the machine (variables, drives, forms, fakes
// that are to be found before the board's services), and then calls StartDriver or PowerOn.
class DriverTest : public FirmwareTest {
 protected:
  // The driver's file in the volume, as cmake/resources.cmake names it.
  static constexpr EFI_GUID kDriverFile = "6F3B9C52-1D84-4E7A-9B60-5A2C8E41D7F3"_guid;

  DriverTest();

  // StartDriver does this itself; a test calls it first to change or remove one of the board's services.
  void InstallBoard();
  // Returns the entry point's status, or EFI_NOT_READY while the entry point waits for the user.
  EFI_STATUS StartDriver();
  // Does what the launcher does: starts the driver and hands the boot over to it. Returns at the first wait.
  void PowerOn();

  // Ends the test when the driver has not installed it.
  static POST_MANAGER_PROTOCOL& PostManager();

  // The graphics cards in the board's slots, before InstallBoard.
  std::vector<board::GraphicsCard> fitted_cards{std::begin(board::kSampleCards),
                                                std::end(board::kSampleCards)};

 private:
  EFI_HANDLE launcher_ = nullptr;
  EFI_STATUS entry_status_ = EFI_NOT_READY;
};
