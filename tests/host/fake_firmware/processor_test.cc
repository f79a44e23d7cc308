/*
 * Drives small programs on the fake firmware under virtual time. The fixture starts a program,
 * lets time pass or presses keys, and the test body then checks how far the program came. Programs
 * block, poll, stall or reset, so the checks cover when control returns to the test body.
 */
#include <gtest/gtest-spi.h>

#include "tests/support/firmware_test.h"
#include "uefi/event.h"
#include "uefi/hardware.h"

namespace {

using Processor = FirmwareTest;

// Blocks until the console reports a key, then reads it. The key is zeroed first, so a read that
// delivers nothing gives the character 0.
char16_t WaitForCharacter() {
  size_t index = 0;
  EFI_INPUT_KEY key{};
  gBS->WaitForEvent(1, &gST->ConIn->WaitForKey, &index);
  gST->ConIn->ReadKeyStroke(gST->ConIn, &key);
  return key.UnicodeChar;
}

TEST_F(Processor, ProgramBlocksUntilTheUserActs) {
  std::u16string line;
  Start([&] {
    for (char16_t c; (c = WaitForCharacter()) != Key::Enter;) line += c;
  });
  Wait(1h);
  Type(u"abc");
  EXPECT_EQ(line, u"abc");
  EXPECT_TRUE(Running());
  Press(Key::Enter);
  EXPECT_FALSE(Running());
}

TEST_F(Processor, TimersFollowVirtualTimeAndWaitForTheirPriority) {
  int ticks = 0;
  auto timer = uefi::Event::Timer([&] { ++ticks; });
  timer.StartPeriodic(uefi::Milliseconds(100));
  Wait(1s);
  EXPECT_EQ(ticks, 10);
  {
    const uefi::RaisedTpl raised(TPL_CALLBACK);
    gBS->Stall(1'000'000);
    Wait(1s);
    EXPECT_EQ(ticks, 10);
  }
  // The stall and the wait let twenty more periods pass under the raised priority, but they merge
  // into one pending notification, which runs when the priority drops: 10 becomes 11, not 30.
  EXPECT_EQ(ticks, 11);
}

TEST_F(Processor, NotifyFunctionThatPollsForAKeyCanBeAnswered) {
  EFI_INPUT_KEY key{};
  auto timer = uefi::Event::Timer([&] {
    while (gST->ConIn->ReadKeyStroke(gST->ConIn, &key) != EFI_SUCCESS) continue;
  });
  timer.StartOnce(0);
  Wait(5min);
  Press(Key::F8);
  RunUntil([&] { return key.ScanCode == SCAN_F8; });
}

TEST_F(Processor, CounterCalibratesExactlyAndEndsABusyWait) {
  const uint64_t start = uefi::ReadTsc();
  gBS->Stall(1000);
  // 1000 microseconds times 1000 is one second, so the product must match without rounding.
  EXPECT_EQ((uefi::ReadTsc() - start) * 1000, fake::Hardware::kTicksPerSecond);
  while (uefi::ReadTsc() < fake::Hardware::kTicksPerSecond) continue;
  EXPECT_EQ(Now(), 1s);
}

TEST_F(Processor, ResetNeverReturns) {
  Run([] {
    gRT->ResetSystem(EfiResetWarm, EFI_SUCCESS, 0, nullptr);
    ADD_FAILURE();
  });
  Wait(1s);
  EXPECT_EQ(firmware.machine.reset, EfiResetWarm);
}

TEST_F(Processor, EndlessProgramFailsTheTestAndDoesNotHang) {
  EXPECT_NONFATAL_FAILURE(Run(WaitForCharacter), "did not happen");
}

}  // namespace
