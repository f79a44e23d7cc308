/*
 * Builds fake disks behind controllers and checks the names that boot options get from them. The
 * connector comes from the controller's path and the disk's port, the model from the controller's
 * driver, and the option itself names just a partition, so the code under test has to find its way
 * from partition to disk to controller. Further tests cover the disk size in a description and the
 * text form of device paths.
 */
#include "post/boot/drive_names.h"

#include "post/boot/device_path_text.h"
#include "post/boot/option_list.h"
#include "tests/fake_firmware/drive.h"
#include "tests/support/boot_fixture.h"
#include "uefi/handles.h"
#include "uefi/platform/setup_variables.h"
#include "uefi/protocols/component_name.h"
#include "uefi/protocols/disk_info.h"

namespace post {
namespace {

using uefi::DevicePath;

// The node holds the function first and then the device, so this is function 0 of the given
// device.
DevicePath Pci(DevicePath path, uint8_t device) {
  return path.Append({HARDWARE_DEVICE_PATH, HW_PCI_DP, ByteVector{0, device}});
}
// The six zero bytes are port, multiplier port and unit, so the path says port 0 for every disk.
// The port that a test asks for is reported by NamedDisk::GetPort instead.
DevicePath Sata(DevicePath path) { return path.Append({MESSAGING_DEVICE_PATH, MSG_SATA_DP, ByteVector(6)}); }

// A disk with one partition, as the child of a controller whose driver knows its model.
struct NamedDisk : EFI_DISK_INFO_PROTOCOL, EFI_COMPONENT_NAME2_PROTOCOL {
  NamedDisk(fake::Firmware& firmware, const DevicePath& controller_path, uint32_t port, const char16_t* model)
      : EFI_DISK_INFO_PROTOCOL{.WhichIde = uefi::Method<&NamedDisk::GetPort>},
        EFI_COMPONENT_NAME2_PROTOCOL{.GetControllerName = uefi::Method<&NamedDisk::GetName>},
        handles(firmware.handles),
        controller(handles.AddPath(controller_path)),
        port(port),
        model(model),
        disk(Sata(controller_path)),
        partition(fake::PartitionPath(Sata(controller_path))) {
    handles.Add<EFI_DISK_INFO_PROTOCOL>(this, disk.handle());
    void* opened = nullptr;
    // Records the disk as a child of the controller, opened by the driver that carries the
    // component name. This link is what leads from the disk to the controller and its model.
    gBS->OpenProtocol(controller, &EFI_DEVICE_PATH_PROTOCOL::kGuid, &opened,
                      handles.Add<EFI_COMPONENT_NAME2_PROTOCOL>(this), disk.handle(),
                      EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER);
  }
  // The controller's handle was added by path and has no owning member, so it is removed here.
  // Otherwise it would stay behind for the next case of a test that builds several disks.
  ~NamedDisk() { handles.RemoveHandle(controller); }

  EFI_STATUS GetPort(uint32_t* channel, uint32_t*) {
    *channel = port;
    return EFI_SUCCESS;
  }
  EFI_STATUS GetName(EFI_HANDLE, EFI_HANDLE, const char*, const char16_t** name) {
    *name = model;
    return EFI_SUCCESS;
  }

  // Declared first because members are initialised in this order and the controller is made
  // through it.
  fake::Handles& handles;
  EFI_HANDLE controller;
  uint32_t port;
  const char16_t* model;
  fake::BlockDevice disk;
  fake::Drive partition;
};

class DriveNames : public BootTest {
 protected:
  std::string NameOfOption() {
    // The path starts at the partition, with no hardware in front, so the disk must be found by
    // matching the partition. "unchanged" stands for an empty result.
    const auto name = GetBootDeviceDisplayName(fake::PartitionPath({}).AppendFile(u"os"), u"OS");
    return fake::ToUtf8(name.value_or(u"unchanged"));
  }
};

TEST_F(DriveNames, AnOptionShowsItsConnectorAndModel) {
  // Ports count from 0 and labels from 1, so port 2 shows as P3. Trailing spaces of a model are
  // cut. With an empty model the label moves to the front, as in "M2: OS", and a controller
  // without a label adds the model alone.
  const struct {
    DevicePath controller;
    uint32_t port;
    const char16_t* model;
    const char* name;
  } kCases[] = {
      {fake::PciPath(0x17), 2, u"Disk   ", "OS (P3: Disk)"},
      {fake::PciPath(0x17), 0, u"Disk", "OS (P1: Disk)"},
      {Pci(fake::PciPath(0x1B), 0), 0, u"Disk", "OS (M2: Disk)"},
      {Pci(fake::PciPath(0x1B), 0), 0, u"", "M2: OS"},
      {Pci(fake::PciPath(0x1D), 0), 0, u"Disk", "OS (M1: Disk)"},
      {Pci(fake::PciPath(0x1C), 0), 0, u"Disk", "OS (Disk)"},
      {Pci(fake::PciPath(0x1C), 0), 0, u"", "OS"},
  };
  for (const auto& one : kCases) {
    const NamedDisk disk(firmware, one.controller, one.port, one.model);
    EXPECT_EQ(NameOfOption(), one.name);
  }
  // The disks of the loop are gone by now, so no device matches the partition and no name is
  // returned.
  EXPECT_EQ(NameOfOption(), "unchanged");
  const fake::BlockDevice unformatted(fake::PartitionPath(fake::SataPath(0)));
  EXPECT_EQ(NameOfOption(), "OS (Drive not present)");
}

TEST_F(DriveNames, TheFirstPortIsAnM2SocketOnlyWhenItsPadReadsLow) {
  const NamedDisk disk(firmware, fake::PciPath(0x17), 0, u"Disk");
  // Every byte of the variable is 1, so the test does not depend on the offset of the setting that
  // is read.
  firmware.variables.Set(u"Setup", kSetupGuid, ByteVector(kSetupSize, 1));
  EXPECT_EQ(NameOfOption(), "OS (P1: Disk)") << "the pad of an unknown chipset cannot be read";

  // With these registers set and Setup still all ones, the label becomes M1. Clearing Setup alone
  // then brings P1 back, so the registers do not suffice by themselves.
  firmware.hardware.registers.Set(0xE00F8002, 0xA145, sizeof(uint16_t));
  firmware.hardware.registers.Set(0xFDAE0024, 0);
  firmware.hardware.registers.Set(0xFDAE0450, 0);
  EXPECT_EQ(NameOfOption(), "OS (M1: Disk)");
  firmware.variables.Set(u"Setup", kSetupGuid, ByteVector(kSetupSize, 0));
  EXPECT_EQ(NameOfOption(), "OS (P1: Disk)");
}

TEST_F(DriveNames, AnOptionIsRenamedOnlyOnce) {
  const NamedDisk disk(firmware, fake::PciPath(0x17), 2, u"Disk");
  BootOptions().options = {{.description = u"OS", .device_path = fake::PartitionPath({}).AppendFile(u"os")}};
  RenameHardDriveBootOptions();
  // Starts from the name that the first call wrote. A second addition would give "OS (P3: Disk)
  // (P3: Disk)".
  RenameHardDriveBootOptions();
  EXPECT_EQ(BootOptions().options.front().description, u"OS (P3: Disk)");
}

TEST_F(DriveNames, ADescriptionGainsTheSizeOfTheWholeDisk) {
  // 1024 << 20 is 1,073,741,824 bytes, shown as 1024MB. The option points to the partition, but
  // the size is taken from this disk above it.
  fake::BlockDevice disk(fake::UsbPath(1), 1024 << 20);
  const fake::Drive partition(fake::PartitionPath(fake::UsbPath(1)));
  AddOption(1, u"Stick   ", fake::PartitionPath(fake::UsbPath(1)));
  Scan();
  EXPECT_EQ(EntryNames()[0], "Stick (1024MB) ");
  disk.media.MediaPresent = false;
  Scan();
  // Without a medium there is no size to add, and the description keeps its trailing spaces.
  EXPECT_EQ(EntryNames()[0], "Stick   ");
}

TEST(DevicePathText, IsCompactAndBounded) {
  DevicePath path =
      fake::PciPath(0x1F, 2).Append({MESSAGING_DEVICE_PATH, MSG_ATAPI_DP, ByteVector{1, 0, 0, 0}});
  // Type 9 has no text form of its own and falls back to the general one, with the type in decimal
  // and the subtype in hexadecimal. In the ATAPI node, 1 and 0 mean secondary and master.
  path = fake::PartitionPath(path, 2).Append({9, 0x1A, {}}).AppendFile(u"\\a");
  EXPECT_EQ(fake::ToUtf8(DevicePathToString(path)),
            "PCI(1F|2)\\ATA(Sec,Ma)\\HD(Part2,Sig02020202-0202-0202-0202-020202020202)DevicePath(Type 9, "
            "SubType 1a)\\a");
  // The 600 characters of the file name alone exceed the limit, so the text is cut to 511.
  EXPECT_EQ(DevicePathToString(path.AppendFile(std::u16string(600, u'x'))).size(), 511u);
}

}  // namespace
}  // namespace post
