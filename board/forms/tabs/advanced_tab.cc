#include "board/forms/tabs/tabs.h"
#include "uefi/platform/board_forms.h"
#include "uefi/text.h"

namespace board {
namespace {

using namespace setup_field;

void ProcessorPower(Menu& menu) {
  const uint16_t scaling =
      menu.Switch({u"Speed Scaling", Setup(kSpeedScaling), kOn,
                   u"Lets the operating system lower clock and voltage under light load."});
  menu.EnableIf(Equals(scaling, kOn), [&] {
    menu.Switch({u"Turbo Mode", Setup(kTurboMode), kOn,
                 u"Lets the cores run above their base speed while power and temperature allow."});
  });
  const uint16_t idle = menu.Switch({u"CPU C-states",
                                     Setup(kIdleStates),
                                     {kOn, kOff},
                                     u"Lets idle cores sleep. Off can steady a high overclock."});
  menu.ShowIf(Equals(idle, kOn), [&] {
    menu.OneOf({u"  Package C-state Limit", Setup(kPackageIdleLimit), kAuto,
                u"The deepest sleep of the processor as a whole."},
               {{u"Auto", kAuto}, {u"C2", 2}, {u"C3", 3}, {u"C6", 6}, {u"C7", 7}, {u"C8", 8}});
  });
}

void Processor(Menu& menu) {
  menu.Switch({{board_prompt::kHyperThreading, u"Hyper-Threading"},
               Setup(kHyperThreading),
               kOn,
               u"Runs two threads on each core."});
  menu.OneOf({{board_prompt::kActiveProcessorCores, u"Active Processor Cores"},
              Setup(kActiveCores),
              0,
              u"How many cores are switched on."},
             {{u"All", 0}, {u"1", 1}, {u"2", 2}, {u"3", 3}, {u"4", 4}, {u"5", 5}});
  menu.Switch({{board_prompt::kVirtualization, u"Virtualization Technology"},
               Setup(kVirtualisation),
               kOn,
               u"The processor's support for virtual machines."});
  menu.Switch({u"Hardware Prefetcher", Setup(kHardwarePrefetcher), kOn,
               u"Fetches data into the cache before it is asked for."});
  menu.Switch({u"Adjacent Cache Line Prefetch", Setup(kAdjacentLinePrefetch), kOn,
               u"Fetches each cache line together with its neighbour."});
  menu.Switch(
      {u"Thermal Monitor", Setup(kThermalMonitor), kOn, u"Slows the processor down when it is too hot."});
  menu.SubMenu(kProcessorPowerForm, u"CPU Power Management", u"Speed scaling, turbo and sleep states.",
               ProcessorPower);
}

void SystemAgent(Menu& menu) {
  menu.Switch({u"Directed I/O", Setup(kDirectedIo), kOff, u"Lets a virtual machine be given a real device."});
  menu.Switch({u"Above 4G Decoding", Setup(kAbove4GDecoding), kOff,
               u"Places the memory of 64-bit cards above 4 GB. Needed for many graphics cards at once."});
  menu.OneOf(
      {u"PCIEX16 Link Speed", Setup(kPcieSpeed), kAuto, u"Lower it for a card that is not recognised."},
      {{u"Auto", kAuto}, {u"Gen1", 1}, {u"Gen2", 2}, {u"Gen3", 3}});
  menu.OneOf(
      {u"Graphics Shared Memory", Setup(kSharedMemory), 2, u"Memory set aside for the processor's graphics."},
      {{u"32 MB", 1}, {u"64 MB", 2}, {u"128 MB", 4}, {u"256 MB", 8}, {u"512 MB", 16}});
  menu.Order(u"Display Priority", Setup(kDisplayOrder),
             {{u"PCIe Card", 1}, {u"CPU Graphics", 2}, {u"Chipset Slot", 3}},
             u"The first of these that has a monitor shows the boot screen.");
}

void SataPorts(Menu& menu) {
  const uint16_t controller = menu.Switch({u"SATA Controller", Setup(kSataController), kOn,
                                           u"Switches all of the chipset's SATA ports on or off."});
  menu.ShowIf(Equals(controller, kOn), [&] {
    const uint16_t mode = menu.OneOf({u"SATA Mode Configuration", Setup(kSataMode), kSataAhci,
                                      u"RAID joins drives into volumes. An operating system installed in one "
                                      u"mode may not start in the other."},
                                     {{u"AHCI", kSataAhci}, {u"RAID", kSataRaid}});
    menu.ShowIf(Equals(mode, kSataRaid), [&] {
      constexpr Words kSockets[] = {u"  M.2_1 RAID Support", u"  M.2_2 RAID Support",
                                    u"  PCIEX4 RAID Support"};
      for (size_t i = 0; i < std::size(kSockets); ++i) {
        menu.Switch(
            {kSockets[i], Setup(kRaidRemapping[i]), kOff, u"Lets the PCIe drive here join a volume."});
      }
    });
    menu.Switch({u"S.M.A.R.T. Status Check", Setup(kSmartSelfTest), kOn,
                 u"Warns at start of a drive that expects to fail."});
    for (size_t port = 0; port < kSataPortCount; ++port) {
      menu.Separator();
      const uint16_t enabled = menu.Switch({u"SATA Port " + uefi::ToDecimal(port + 1),
                                            Setup(kSataPorts + port), kOn, u"Switches the port on or off."});
      menu.EnableIf(Equals(enabled, kOn), [&] {
        menu.Tick(
            {u"  Hot Plug", Setup(kSataHotPlug + port), kOff, u"The drive may be removed while running."});
      });
    }
  });
}

void Lighting(Menu& menu) {
  menu.Switch({u"Lights When Running", Setup(kLightingWhenOn), kOn, u"The board's lights while it is on."});
  menu.Switch(
      {u"Lights When Off", Setup(kLightingWhenOff), kOn, u"The board's lights in sleep and soft off."});
  menu.Switch(
      {u"OREN Effects", {StoreName::kLighting}, kOn, u"The coloured effects. Status lights stay on."});
  menu.Preset({StoreName::kLighting, 1}, kOn);
}

void OnboardDevices(Menu& menu) {
  menu.Switch({u"HD Audio Controller", Setup(kAudio), kOn, u"Switch it off when a sound card is fitted."});
  menu.Switch({u"LAN Controller", Setup(kWiredLan), kOn, u"The wired network port."});
  menu.Switch({u"Wi-Fi Controller", Setup(kWireless), kOn, u"The wireless network module."});
  menu.Switch({u"Bluetooth Controller", Setup(kBluetooth), kOn, u"The wireless module's Bluetooth radio."});
  menu.OneOf({u"M.2_1 Configuration", Setup(kM2SharesSataPort), 1,
              u"With Auto, a SATA drive in the first M.2 socket takes over SATA port 1."},
             {{u"Auto", 1}, {u"PCIe Only", 0}});
  const uint16_t serial = menu.Switch({u"Serial Port", Setup(kSerialPort), {kOff, kOn}, u"The COM header."});
  menu.ShowIf(Equals(serial, kOn), [&] {
    menu.Number({u"  I/O Address", Setup(kSerialAddress), 0x3F8, u"In hexadecimal: usually 3F8 or 2F8."},
                {0x2E8, 0x3F8, 8, IfrType::kUint16, EFI_IFR_DISPLAY_UINT_HEX});
  });
  menu.SubMenu(kLightingForm, u"LED Lighting", u"The lights on the board and on its RGB headers.", Lighting);
}

void UsbPorts(Menu& menu) {
  for (size_t port = 0; port < kUsbPortCount; ++port) {
    menu.Tick({u"USB Port " + uefi::ToDecimal(port + 1), Setup(kUsbPorts + port), kOn,
               u"Switches the port on or off. Keep one for the keyboard."});
  }
}

void Usb(Menu& menu) {
  menu.Switch({u"Legacy USB Support", Setup(kLegacyUsb), kOn,
               u"Lets systems without USB drivers use a USB keyboard and drives."});
  menu.Switch({u"XHCI Hand-off", Setup(kXhciHandOff), kOn,
               u"For operating systems that do not claim the USB 3 controller themselves."});
  menu.SubMenu(kUsbPortsForm, u"USB Single Port Control", u"Switch single USB ports off.", UsbPorts);
}

void PowerManagement(Menu& menu) {
  const uint16_t low_power = menu.Switch({u"Low Standby Power", Setup(kLowStandbyPower), kOff,
                                          u"Draws under 1 W when off. Only the power button then wakes it."});
  menu.OneOf(
      {u"Restore AC Power Loss", Setup(kAfterPowerLoss), {0, 1}, u"What happens when the mains come back."},
      {{u"Power Off", 0}, {u"Power On", 1}, {u"Last State", 2}});
  menu.EnableIf(Equals(low_power, kOff), [&] {
    menu.Switch(
        {u"Power On By PCIe", Setup(kWakeByPcie), kOff, u"Lets the network or a card wake the computer."});
    const uint16_t alarm =
        menu.Switch({u"Power On By RTC", Setup(kWakeByClock), kOff, u"Starts at a set time."});
    menu.ShowIf(Equals(alarm, kOn), [&] {
      menu.Number({u"  Alarm Day", Setup(kWakeDay), 0, u"The day of the month, or 0 for every day."},
                  {0, 31});
      menu.Number({u"  Alarm Hour", Setup(kWakeHour), 7, u"0 to 23."}, {0, 23});
      menu.Number({u"  Alarm Minute", Setup(kWakeMinute), 30, u"0 to 59."}, {0, 59});
    });
  });
}

void NetworkStack(Menu& menu) {
  const uint16_t stack = menu.Switch({u"Network Stack",
                                      {StoreName::kNetworkStack},
                                      {kOff, kOn},
                                      u"Needed to boot from the network, and to update over the Internet."});
  menu.ShowIf(Equals(stack, kOn), [&] {
    menu.Switch({u"  IPv4 PXE Support", {StoreName::kNetworkStack, 1}, kOn, u"Network boot over IPv4."});
    menu.Switch({u"  IPv6 PXE Support", {StoreName::kNetworkStack, 2}, kOff, u"Network boot over IPv6."});
    menu.Name(u"  Host Name", Setup(kHostName), u"kestrel", kHostNameLength,
              u"The name by which a boot server knows this computer.");
  });
}

void TrustedComputing(Menu& menu) {
  menu.OneOf({u"TPM Device Selection", Setup(kDriveEncryptionKeys), 0,
              u"The firmware's TPM loses its keys when the firmware is updated. Keep the recovery key of an "
              u"encrypted drive somewhere safe."},
             {{u"Discrete TPM", 0}, {u"Firmware TPM", 1}});
}

void DriverControllers(Menu& menu) {
  menu.Heading(u"Controllers");
  menu.LinkEach(StoreName::kHealthControllers, u"Have the driver repair or configure this controller.");
}

void DriverHealth(Menu& menu) {
  menu.Heading(u"Drivers That Report Their Health");
  menu.LinkEach(StoreName::kHealthList, u"The state of this driver's controllers.", kDriverControllersForm,
                u"Controller Health", DriverControllers);
}

}  // namespace

void AdvancedTab(Menu& menu) {
  // clang-format off
  menu.SubMenu(board_form::kProcessor, u"CPU Configuration",           u"Cores, threads, prefetching and power saving.", Processor);
  menu.SubMenu(kSystemAgentForm,      u"System Agent Configuration",    u"Graphics and the processor's PCIe lanes.", SystemAgent);
  menu.SubMenu(kStorageForm,          u"PCH Storage Configuration",     u"The SATA ports, and AHCI or RAID mode.", SataPorts);
  menu.SubMenu(kOnboardDevicesForm,   u"Onboard Devices Configuration", u"Sound, network, M.2, serial port and lights.", OnboardDevices);
  menu.SubMenu(kUsbForm,              u"USB Configuration",             u"The USB controller and its ports.", Usb);
  menu.SubMenu(kPowerManagementForm,  u"APM Configuration",             u"Standby power, and what may wake the computer.", PowerManagement);
  menu.SubMenu(kNetworkStackForm,     u"Network Stack Configuration",   u"The firmware's own network drivers.", NetworkStack);
  menu.SubMenu(kTrustedComputingForm, u"Trusted Computing",             u"Which security module keeps the keys.", TrustedComputing);
  // clang-format on
  menu.ForAdministrator([&] {
    menu.SubMenu(kDriverHealthForm, u"Driver Health", u"What drivers say about their devices.", DriverHealth);
    menu.LinkEach(StoreName::kOtherFormSets, u"The settings of another driver or of an add-in card.");
  });
}

}  // namespace board
