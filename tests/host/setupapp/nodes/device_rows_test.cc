// The rows that stand for devices: the legacy groups, and the drivers that report their health.
#include <gmock/gmock.h>

#include "post/boot/legacy_order_image.h"
#include "tests/support/boot_fixture.h"
#include "tests/support/setup_fixture.h"
#include "uefi/handles.h"
#include "uefi/platform/setup_variables.h"
#include "uefi/protocols/component_name.h"
#include "uefi/protocols/driver_health.h"
#include "uefi/protocols/legacy_bios.h"

namespace {

// Two hard disks in one group.
class LegacyRows : public SetupTest, public EFI_LEGACY_BIOS_PROTOCOL {
 protected:
  // The fixture is itself the protocol that Setup finds. Its members start as null and only
  // GetBbsInfo is filled in, so this is the one function that may be called.
  LegacyRows() : EFI_LEGACY_BIOS_PROTOCOL{} {
    InstallBoard();
    for (BBS_TABLE& device : table_) device.DeviceType = BBS_HARDDISK;
    GetBbsInfo = uefi::Method<&LegacyRows::GetInfo>;
    firmware.handles.Add<EFI_LEGACY_BIOS_PROTOCOL>(this);
    // The boot option stands for the whole group and not for one disk: its path has the device
    // type, a status of 0 and an empty description, which is just the terminator.
    const auto path = uefi::DevicePath().Append(
        {BBS_DEVICE_PATH, BBS_BBS_DP, ByteWriter().U16(BBS_HARDDISK).U16(0).U8(0).bytes()});
    firmware.variables.Set(u"Boot0010", EFI_GLOBAL_VARIABLE, LoadOptionBytes(u"Hard Drive", path.bytes()));
    // Option 0x0010 with its low byte first.
    firmware.variables.Set(u"BootOrder", EFI_GLOBAL_VARIABLE, {0x10, 0});
    firmware.variables.Set(post::kLegacyDevOrderName, kLegacyDevOrderGuid, Order(0, 1));
  }

  static ByteVector Order(uint16_t first, uint16_t second) {
    // The length counts its own two bytes along with both device numbers: 3 times 2 is 6. The type
    // before it is not counted.
    return ByteWriter().U32(BBS_HARDDISK).U16(3 * sizeof(uint16_t)).U16(first).U16(second).Take();
  }

 private:
  EFI_STATUS GetInfo(uint16_t* channels, HDD_INFO** info, uint16_t* count, BBS_TABLE** devices) {
    *channels = 0;
    *info = nullptr;
    *count = table_.size();
    *devices = table_.data();
    return EFI_SUCCESS;
  }

  std::array<BBS_TABLE, 2> table_{};
};

TEST_F(LegacyRows, AGroupsDevicesChangePlaces) {
  EnterAdvancedSetup();
  OpenTab("Boot");
  Open("Hard Drive BBS Priorities");
  Open("Boot Option #1");
  // Picks the second device for the first place. The device that was there must move to the second
  // place, giving 1, 0; merely overwriting the entry would give 1, 1.
  Press(Key::Down);
  Press(Key::Enter);
  Press(Key::F10);
  Press(Key::Enter);
  EXPECT_EQ(firmware.Variable(post::kLegacyDevOrderName), Order(1, 0));
}

// A driver with one controller, which needs a repair.
class HealthRows : public SetupTest, public EFI_DRIVER_HEALTH_PROTOCOL, public EFI_COMPONENT_NAME2_PROTOCOL {
 protected:
  HealthRows()
      : EFI_DRIVER_HEALTH_PROTOCOL{uefi::Method<&HealthRows::GetStatus>, uefi::Method<&HealthRows::Mend>},
        EFI_COMPONENT_NAME2_PROTOCOL{uefi::Method<&HealthRows::NameDriver>,
                                     uefi::Method<&HealthRows::NameController>, "en-US"} {
    const EFI_HANDLE driver = firmware.handles.Add<EFI_DRIVER_HEALTH_PROTOCOL>(this);
    // Goes on the same handle as the health protocol, so that the name belongs to the driver that
    // reports its health.
    firmware.handles.Add<EFI_COMPONENT_NAME2_PROTOCOL>(this, driver);
    void* opened = nullptr;
    // Opening a protocol by driver records this driver as the one that manages the controller.
    gBS->OpenProtocol(controller_, &EFI_DEVICE_PATH_PROTOCOL::kGuid, &opened, driver, controller_,
                      EFI_OPEN_PROTOCOL_BY_DRIVER);
  }

 private:
  EFI_STATUS GetStatus(EFI_HANDLE asked, EFI_HANDLE child, EFI_DRIVER_HEALTH_STATUS* status,
                       EFI_DRIVER_HEALTH_HII_MESSAGE**, EFI_HII_HANDLE*) {
    *status = health_;
    // Without a controller the question is about the driver as a whole. That and its own
    // controller are answered; a child or another controller is not supported.
    return child || (asked && asked != controller_) ? EFI_UNSUPPORTED : EFI_SUCCESS;
  }

  EFI_STATUS Mend(EFI_HANDLE, EFI_HANDLE, EFI_STATUS(EFIAPI*)(size_t, size_t)) {
    // Later status queries return this value, both for the controller and for the driver, so one
    // repair must change both rows.
    health_ = EFI_DRIVER_HEALTH_STATUS::Healthy;
    return EFI_SUCCESS;
  }

  EFI_STATUS NameDriver(const char*, const char16_t** name) {
    *name = u"RAID Driver";
    return EFI_SUCCESS;
  }

  EFI_STATUS NameController(EFI_HANDLE, EFI_HANDLE, const char*, const char16_t** name) {
    *name = u"RAID";
    return EFI_SUCCESS;
  }

  // Set before the constructor's body runs, which already needs the handle; the firmware it comes
  // from belongs to the base fixture and exists by then.
  const EFI_HANDLE controller_ = firmware.handles.AddPath(fake::PciPath(3));
  EFI_DRIVER_HEALTH_STATUS health_ = EFI_DRIVER_HEALTH_STATUS::RepairRequired;
};

TEST_F(HealthRows, ShowWhatARepairHasDone) {
  EnterAdvancedSetup();
  OpenTab("Advanced");
  Open("Driver Health");
  Open("RAID Driver     Repair Required");
  // Opening the controller's row starts the repair. Its text must change in place with the focus
  // kept, and the driver's row one level up must not show the old state on return.
  Open("RAID     Repair Required");
  EXPECT_EQ(FocusedText(), "RAID     Healthy");
  Press(Key::Escape);
  EXPECT_EQ(FocusedText(), "RAID Driver     Healthy");
}

}  // namespace
