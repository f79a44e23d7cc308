#include "board/boot/boot_options.h"

#include "tests/fake_firmware/drive.h"
#include "tests/support/boot_fixture.h"

namespace {

using BoardBootOptions = BootTest;
using testing::ElementsAre;

TEST_F(BoardBootOptions, FollowTheDrivesAndLeaveOtherOptionsAlone) {
  AddOption(0, u"Front page",
            fake::PciPath(1).AppendFirmwareFile("462CAA21-7614-4503-836E-8AB6F4662331"_guid));
  SetGlobal(u"Key0000", fake::Pack(uint64_t{0}, uint16_t{0}));
  AddOption(1, u"OS", FilePath(u"os"));
  SetGlobal(u"Key0001", fake::Pack(uint64_t{0}, uint16_t{1}));
  fake::Drive stick(fake::UsbPath(1));
  const fake::Drive disk(fake::SataPath(0));

  board::UpdateBootOptions();
  board::UpdateBootOptions();
  Scan();
  EXPECT_THAT(EntryNames(), ElementsAre("OS", "UEFI: Hard Disk (64MB) ", "UEFI: USB Stick (64MB) "));
  EXPECT_FALSE(firmware.variables.Find(u"Key0000"));
  EXPECT_TRUE(firmware.variables.Find(u"Key0001"));

  stick.Unplug();
  board::UpdateBootOptions();
  Scan();
  EXPECT_THAT(EntryNames(), ElementsAre("OS", "UEFI: Hard Disk (64MB) "));
}

}  // namespace
