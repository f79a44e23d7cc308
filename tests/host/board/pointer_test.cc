#include "board/pointer/pointer.h"

#include "tests/fake_firmware/usb_tablet.h"
#include "tests/support/firmware_test.h"
#include "uefi/handles.h"
#include "uefi/platform/gui_mouse.h"

namespace {

constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 768;

class BoardPointer : public FirmwareTest {
 protected:
  BoardPointer() {
    board::InstallPointerService();
    mouse = uefi::Locate<GUI_MOUSE_PROTOCOL>();
    mouse->SetRange(mouse, 0, 0, kWidth, kHeight);
  }

  // Where the service puts a report, once setup's loop has polled it.
  std::pair<uint32_t, uint32_t> PositionAfterReport(fake::UsbTablet& tablet, uint16_t x, uint16_t y) {
    tablet.Report(x, y);
    mouse->Poll(mouse);
    uint32_t at_x = 0;
    uint32_t at_y = 0;
    uint32_t z = 0;
    mouse->GetPosition(mouse, &at_x, &at_y, &z);
    return {at_x, at_y};
  }

  GUI_MOUSE_PROTOCOL* mouse;
};

TEST_F(BoardPointer, ATabletPulledAndPluggedInAgainIsFollowedWhileThePointerIsHeld) {
  auto tablet = std::make_unique<fake::UsbTablet>();
  ASSERT_EQ(mouse->Acquire(mouse, GUI_MOUSE_NORMAL_SPEED), EFI_SUCCESS);
  EXPECT_TRUE(mouse->Present);
  EXPECT_EQ(PositionAfterReport(*tablet, 0x4000, 0x2000), std::pair(kWidth / 2, kHeight / 4));

  // The bus says nothing of a pull; the service finds out within a second, and touches nothing of the tablet.
  tablet.reset();
  Wait(1100ms);
  mouse->Poll(mouse);
  EXPECT_FALSE(mouse->Present);

  fake::UsbTablet again(4);
  Wait(1100ms);
  mouse->Poll(mouse);
  EXPECT_TRUE(mouse->Present);
  EXPECT_TRUE(again.transferring());
  EXPECT_EQ(PositionAfterReport(again, 0x2000, 0x4000), std::pair(kWidth / 4, kHeight / 2));

  // Released, it lets the tablet go and looks for none.
  mouse->Release(mouse);
  EXPECT_FALSE(again.transferring());
  again.Unplug();
  fake::UsbTablet third(5);
  Wait(1100ms);
  mouse->Poll(mouse);
  EXPECT_FALSE(third.transferring());
}

}  // namespace
