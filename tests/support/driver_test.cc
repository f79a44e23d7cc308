/*
 * Starts the real entry point on a machine with the sample board, either to look at its status or
 * to go on into the boot flow. The board is installed first, and the entry point runs as a program
 * of the fake processor, so it can wait for a key while the test continues. The status is shared
 * through entry_status_.
 */
#include "tests/support/driver_test.h"

#include "board/board.h"
#include "driver/entry_point.h"
#include "tests/fake_firmware/failure.h"
#include "tests/support/paths.h"
#include "uefi/handles.h"

namespace {

// An entry point that takes longer than this is waiting for the user.
constexpr fake::Duration kLongestStart = 10s;

}  // namespace

DriverTest::DriverTest() {
  firmware.volume.Load(fake::ReadHostFile(fake::BuildPath("resources.fv")));
  image = firmware.images.AddRunning(firmware.volume.PathOf(kDriverFile));
}

// Repeated calls do nothing, since launcher_ is set by the first.
void DriverTest::InstallBoard() {
  if (launcher_) return;
  launcher_ = firmware.images.AddRunning({});
  board::InstallServices(launcher_, fitted_cards);
}

EFI_STATUS DriverTest::StartDriver() {
  InstallBoard();
  entry_status_ = EFI_NOT_READY;
  Start([this] { entry_status_ = DriverEntryPoint(image, gST); });
  const fake::Duration end = Now() + kLongestStart;
  RunUntil([&] { return !Running() || Now() >= end; });
  return entry_status_;
}

void DriverTest::PowerOn() {
  InstallBoard();
  Start([this] {
    // Skipped when StartDriver has already finished the entry point, so the driver is not entered
    // twice.
    if (entry_status_ == EFI_NOT_READY) entry_status_ = DriverEntryPoint(image, gST);
    ASSERT_EQ(entry_status_, EFI_SUCCESS);
    for (;;) {
      PostManager().BootFlowHandshake();
      uefi::ConnectAllControllers();
      firmware.processor.Poll();
    }
  });
}

POST_MANAGER_PROTOCOL& DriverTest::PostManager() {
  auto* manager = uefi::Locate<POST_MANAGER_PROTOCOL>();
  if (!manager) fake::Abort("the driver has not installed the POST manager");
  return *manager;
}
