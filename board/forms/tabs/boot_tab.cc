#include "board/forms/tabs/tabs.h"
#include "uefi/platform/board_forms.h"

namespace board {
namespace {

using namespace setup_field;

// One position of an order. Setup repeats it, numbers its prompt and fills in the choices.
void Positions(Menu& menu, StoreName list, StoreName order, Words prompt, const char16_t* help) {
  menu.ForEach(list, [&] {
    menu.ForAdministrator([&] {
      menu.forms().OneOf({.prompt = prompt, .help = help, .storage = menu.StorageOf({order})},
                         {{u"Disabled", 0}}, IfrType::kUint16);
    });
  });
}

// Setup adds the options; choosing one deletes it.
void Deletion(Menu& menu, StoreName list, StoreName store, const char16_t* prompt) {
  menu.ForEach(list, [&] {
    menu.ForAdministrator([&] {
      menu.forms().OneOf(
          {.prompt = prompt,
           .help = u"The chosen entry is deleted when the changes are saved. No files are touched.",
           .storage = menu.StorageOf({store})},
          {{u"Select one to delete", UINT16_MAX}}, IfrType::kUint16);
    });
  });
}

void BootConfiguration(Menu& menu) {
  menu.OneOf(
      {{board_prompt::kBootLogoDisplay, u"Boot Logo Display"},
       {StoreName::kPasswords, offsetof(PASSWORD_RECORD, quiet_boot)},
       {2, 0},
       u"Auto shows the logo at the monitor's own resolution. Disabled shows the POST report instead."},
      {{u"Auto", 2}, {u"Full Screen", 1}, {u"Disabled", 0}});
  menu.Number({{board_prompt::kPostDelayTime, u"POST Delay Time (s)"},
               {StoreName::kTimeout},
               {3, 1},
               u"How long the boot screen waits for Delete or F8 to be pressed. 0 to 30 seconds."},
              {.maximum = 30, .type = IfrType::kUint16});
  menu.OneOf({u"Bootup NumLock State", Setup(kNumLock), kOn, u"Whether the number pad starts with digits."},
             {{u"Off", kOff}, {u"On", kOn}});
  menu.Switch({u"Wait For 'F1' If Error",
               Setup(kWaitOnError),
               {kOn, kOff},
               u"Stops at a POST error until F1 is pressed."});
  menu.Separator();
  menu.OneOf({{board_prompt::kSetupMode, u"Setup Mode"},
              Setup(kStartInKyMode),
              1,
              u"The page on which setup opens. F7 switches."},
             {{u"Advanced Mode", 0}, {u"KY Mode", 1}});
  menu.OneOf(
      {u"Setup Animator", Setup(kPageAnimationOff), 0, u"Slides the pages of Advanced Mode in and out."},
      {{u"Disabled", 1}, {u"Enabled", 0}});
}

void RomPolicy(Menu& menu, Words prompt, size_t offset) {
  menu.OneOf(
      {prompt, Setup(offset), kRomUefiFirst, u"Which of these devices' option ROMs is run."},
      {{u"Ignore", kRomIgnore}, {u"Legacy Only", kRomLegacyOnly}, {u"UEFI Driver First", kRomUefiFirst}});
}

void Csm(Menu& menu) {
  const uint16_t csm =
      menu.OneOf({{board_prompt::kLaunchCsm, u"Launch CSM"},
                  Setup(kCsmSelection),
                  kCsmOff,
                  u"The module that starts systems and cards made for a legacy BIOS. With Auto "
                  u"it is on unless Secure Boot is."},
                 {{u"Auto", kCsmAuto}, {u"Enabled", kCsmOn}, {u"Disabled", kCsmOff}});
  menu.Preset(Setup(kCsmState), kCsmOff);
  menu.Preset(Setup(kVideoRomPolicy), kRomLegacyVideo);
  menu.ShowIf(Equals(csm, kCsmOn), [&] {
    menu.OneOf({u"  Boot Device Control", Setup(kBootDeviceControl), 0, u"The kinds of boot option offered."},
               {{u"UEFI and Legacy", 0}, {u"Legacy Only", 1}, {u"UEFI Only", 2}});
    RomPolicy(menu, u"  Boot from Network Devices", kNetworkRomPolicy);
    RomPolicy(menu, u"  Boot from Storage Devices", kStorageRomPolicy);
    RomPolicy(menu, u"  Boot from PCIe Devices", kExpansionRomPolicy);
    menu.Tick(
        {u"  Option ROM Messages", Setup(kOptionRomMessages), kOn, u"Lets cards write on the boot screen."});
    menu.Tick(
        {u"  Interrupt 19 Capture", Setup(kInterrupt19Capture), kOff, u"Lets a card take over the boot."});
  });
}

void LegacyOrder(Menu& menu) {
  Positions(menu, StoreName::kLegacyDevices, StoreName::kLegacyOrder, u"Boot Option #%d",
            u"Only the first device of this kind appears in the boot order.");
}

void DriverOrder(Menu& menu) {
  Positions(menu, StoreName::kDriverOptions, StoreName::kDriverOrder, u"Driver Option #%d",
            u"The drivers are loaded in this order, before anything is booted.");
  Deletion(menu, StoreName::kDriverOptions, StoreName::kDeleteDriverOption, u"Delete Driver Option");
}

}  // namespace

void BootTab(Menu& menu) {
  const uint16_t fast = menu.Switch({{board_prompt::kFastBoot, u"Fast Boot"},
                                     Setup(kFastBoot),
                                     {kOn, kOff},
                                     u"Starts only the devices that the first boot option needs."});
  menu.ShowIf(Equals(fast, kOn), [&] {
    menu.OneOf({u"  Next Boot after AC Power Loss", Setup(kFastBootAfterPowerLoss), 0,
                u"Hardware may have been changed while the computer was unplugged."},
               {{u"Normal Boot", 0}, {u"Fast Boot", 1}});
  });
  menu.SubMenu(kBootConfigurationForm, u"Boot Configuration",
               u"The logo, the POST delay and how setup opens.", BootConfiguration);
  menu.SubMenu(kCsmForm, u"CSM (Compatibility Support Module)", u"Support for systems without UEFI.", Csm);

  menu.Separator();
  menu.Heading(u"Boot Option Priorities");
  Positions(menu, StoreName::kBootOptions, StoreName::kBootOrder, u"Boot Option #%d",
            u"The boot options are tried in this order.");
  menu.LinkEach(StoreName::kLegacyGroups, u"The order of the legacy devices of this kind.", kLegacyOrderForm,
                u"BBS Priorities", LegacyOrder);
  menu.ShowIf(menu.Count(StoreName::kDriverOptions) > Number(0), [&] {
    menu.SubMenu(kDriverOrderForm, u"Driver Option Priorities", u"The drivers loaded from drives.",
                 DriverOrder);
  });
  menu.ShowIf(menu.Count(StoreName::kBootOptions) > Number(0), [&] {
    menu.SubMenu(kDeleteBootOptionForm, u"Delete Boot Option", u"Remove an entry that is no longer wanted.",
                 [](Menu& menu) {
                   Deletion(menu, StoreName::kBootOptions, StoreName::kDeleteBootOption,
                            u"Delete Boot Option");
                 });
  });

  menu.Separator();
  menu.Heading(u"Boot Override");
  menu.ForAdministrator(
      [&] { menu.LinkEach(StoreName::kBootEntries, u"Boot this now, without changing the order."); });
}

}  // namespace board
