#include "board/forms/tabs/tabs.h"
#include "uefi/platform/board_forms.h"

namespace board {
namespace {

void MemoryInformation(Menu& menu) {
  menu.Heading(u"Timings in the Modules' SPD");
  menu.Fact(u"Module Type", u"DDR4 UDIMM");
  menu.Separator();
  menu.Heading(u"JEDEC");
  menu.Fact(u"Frequency", u"2133 MHz");
  menu.Fact(u"Voltage", u"1.200 V");
  menu.Fact(u"tCL-tRCD-tRP-tRAS", u"15-15-15-36");
  menu.Separator();
  menu.Heading(u"X.M.P. Profile 1");
  menu.Fact(u"Frequency", u"3200 MHz");
  menu.Fact(u"Voltage", u"1.350 V");
  menu.Fact(u"tCL-tRCD-tRP-tRAS", u"16-18-18-38");
}

}  // namespace

void ToolTab(Menu& menu) {
  menu.ForAdministrator([&] {
    menu.Command(u"KY Flash 3 Utility", SetupAction::kFlashUtility,
                 u"Update the firmware from a drive or over the Internet.");
    menu.Command(u"Secure Erase", SetupAction::kSecureErase,
                 u"Wipe a SATA SSD for good, and bring it back to its first speed.");
    menu.Command(u"Overclocking Profile", StoreName::kSetupCallback, kOcProfileQuestion,
                 u"Save the settings as a file on a USB drive, or load them from one.");
  });
  menu.SubMenu(board_form::kMemoryInformation, u"SPD Information",
               u"What the memory modules say they can do.", MemoryInformation);
  menu.SubMenu(board_form::kSlots, u"Graphics Card Information",
               u"The cards in the PCIe slots, and their lanes.",
               [](Menu& menu) { menu.Heading(u"PCIe Slots"); });
}

}  // namespace board
