#include "engine/upcalls.h"
#include "engine/variables/cache.h"
#include "engine/variables/save.h"
#include "post/boot/boot_entries.h"
#include "post/boot/choices.h"
#include "post/boot/launch.h"
#include "post/boot/legacy_groups.h"
#include "post/boot/option_deletion.h"
#include "post/boot/option_list.h"
#include "tests/fake_firmware/block_device.h"
#include "tests/support/boot_fixture.h"
#include "uefi/handles.h"
#include "uefi/platform/setup_variables.h"

namespace post {
namespace {

using testing::ElementsAre;
using uefi::DevicePath;

constexpr uint16_t kOff = LEGACY_DEV_ORDER_GROUP::kDisabled;
constexpr uint16_t kMarker = 0xFFFF;
constexpr uint16_t kDisks = 1;
constexpr uint16_t kDiscs = 2;

DevicePath BbsPath(uint16_t type) {
  return DevicePath().Append({BBS_DEVICE_PATH, BBS_BBS_DP, ByteWriter().U16(type).U16(0).U8(0).bytes()});
}

ByteVector Image(std::initializer_list<LEGACY_DEV_ORDER_GROUP> groups) {
  ByteWriter out;
  for (const auto& group : groups) {
    out.U32(group.device_type).U16(2 + 2 * group.entries.size()).Bytes(ElementBytes(group.entries));
  }
  return out.Take();
}

// Devices 0 to 2 are hard disks and 3 is a CD drive, each on the SATA port of its index.
class Legacy : public BootTest, public EFI_LEGACY_BIOS_PROTOCOL {
 protected:
  Legacy() : EFI_LEGACY_BIOS_PROTOCOL{} {
    for (uint16_t index = 0; index < table.size(); ++index) {
      table[index].DeviceType = index < 3 ? BBS_HARDDISK : BBS_CDROM;
      table[index].DeviceHandle = firmware.handles.AddPath(fake::SataPath(index));
    }
    GetBbsInfo = uefi::Method<&Legacy::GetInfo>;
    LegacyBoot = uefi::Method<&Legacy::Boot>;
    firmware.handles.Add<EFI_LEGACY_BIOS_PROTOCOL>(this);
    AddOption(kDisks, u"Hard Drive", BbsPath(BBS_HARDDISK));
    AddOption(kDiscs, u"CD", BbsPath(BBS_CDROM));
    SetBootOrder({kDisks, kDiscs});
    SetImage(Image({{BBS_CDROM, {3}}, {BBS_HARDDISK, {0, 1, 2}}}));
  }

  void SetImage(ByteVector image) {
    firmware.variables.Set(kLegacyDevOrderName, kLegacyDevOrderGuid, std::move(image));
  }
  ByteVector StoredImage() const { return firmware.Variable(kLegacyDevOrderName); }

  void DisableSecondDisk() {
    SetImage(Image({{BBS_HARDDISK, {0, kOff | 1, 2}}, {BBS_CDROM, {3}}}));
    firmware.variables.Set(kDisabledDevsName, kBootManagerGuid, ToVector(fake::SataPath(1).bytes()),
                           uefi::kPersistent);
  }

  // Sets a position of the hard disks, which are the first group, and returns their entries.
  Numbers Choose(size_t position, uint16_t value) {
    SelectLegacyGroup(0);
    engine::WriteVariableNumber(engine::kLegacyDevOrderVariable, 6 + 2 * position, 2, value);
    return ParseLegacyOrder(engine::CopyCachedVariable(engine::kLegacyDevOrderVariable)).groups.at(0).entries;
  }

  EFI_STATUS GetInfo(uint16_t* channels, HDD_INFO** info, uint16_t* count, BBS_TABLE** devices) {
    *channels = 0;
    *info = nullptr;
    *count = table.size();
    *devices = table.data();
    return EFI_SUCCESS;
  }

  EFI_STATUS Boot(const EFI_DEVICE_PATH_PROTOCOL*, uint32_t, void*) {
    priorities.clear();
    for (const BBS_TABLE& device : table) priorities.push_back(uint16_t{device.BootPriority});
    return boot_status;
  }

  std::array<BBS_TABLE, 4> table{};
  Numbers priorities;  // at the last boot
  EFI_STATUS boot_status = EFI_DEVICE_ERROR;
};

TEST_F(Legacy, GroupsAreStoredInBootOrderAndAnOptionWithoutOneIsDropped) {
  AddOption(3, u"Floppy", BbsPath(BBS_FLOPPY));
  Scan();
  EXPECT_EQ(StoredImage(), Image({{BBS_HARDDISK, {0, 1, 2}}, {BBS_CDROM, {3}}}));
  EXPECT_THAT(StoredNumbers(u"BootOrder"), ElementsAre(kDisks, kDiscs));
  EXPECT_THAT(StoredNumbers(u"LegacyDev"), ElementsAre(2));
  EXPECT_EQ(FindBootOption(3)->attributes, LOAD_OPTION_HIDDEN);
  EXPECT_THAT(EntryNames(), ElementsAre("USB SATA Device 0 HDD", "USB SATA Device 1 HDD",
                                        "USB SATA Device 2 HDD", "USB SATA Device 3 CD/DVD ROM"));
  EXPECT_EQ(DeleteBootOption(kDisks), EFI_UNSUPPORTED);
}

TEST_F(Legacy, OptionsOfOneTypeTakeTheGroupOfTheirOwnDevice) {
  table[2].DeviceType = BBS_CDROM;
  ByteVector paths = ToVector(BbsPath(BBS_CDROM).bytes());
  fake::Append(paths, fake::SataPath(3).bytes());
  SetGlobal(u"Boot0001", LoadOptionBytes(u"Second CD", paths));
  SetImage(Image({{BBS_CDROM, {2}}, {BBS_CDROM, {3}}}));
  Scan();
  EXPECT_EQ(StoredImage(), Image({{BBS_CDROM, {3}}, {BBS_CDROM, {2}}}));
}

TEST_F(Legacy, OnlyListedDevicesStayDisabledAndUnknownIndicesGo) {
  DisableSecondDisk();
  SetImage(Image({{BBS_HARDDISK, {kOff | 1, 200, kOff | 0, 2}}, {BBS_CDROM, {77}}}));
  Scan();
  EXPECT_EQ(StoredImage(), Image({{BBS_HARDDISK, {0, 2, kOff | 1}}}));
  EXPECT_FALSE(IsBootEntryDisabled(1));
  EXPECT_TRUE(IsBootEntryDisabled(2));
}

// Network boot devices are always offered, whatever was stored for them.
TEST_F(Legacy, NetworkDevicesAreNeverLeftDisabled) {
  constexpr uint16_t kNetwork = 6;
  DisableSecondDisk();
  table[3].DeviceType = kNetwork;
  AddOption(3, u"Network", BbsPath(kNetwork));
  SetBootOrder({kDisks, kDiscs, 3});
  SetImage(Image({{BBS_HARDDISK, {0, kOff | 1, 2}}, {kNetwork, {kOff | 3, kOff | 0}}}));
  Scan();
  EXPECT_EQ(StoredImage(), Image({{BBS_HARDDISK, {0, 2, kOff | 1}}, {kNetwork, {3, 0}}}));
}

TEST_F(Legacy, ACorruptImageIsLeftAloneAndOtherOptionsRemain) {
  AddOption(3, u"Loader", FilePath(u"a"));
  ByteVector image = Image({{BBS_CDROM, {3}}, {BBS_HARDDISK, {0, 1, 2}}});
  image.pop_back();
  SetImage(image);
  Scan();
  engine::SaveAllVariables();
  EXPECT_EQ(StoredImage(), image);
  EXPECT_THAT(StoredNumbers(u"BootOrder"), ElementsAre(kDisks, kDiscs, 3));
  EXPECT_THAT(EntryNames(), ElementsAre("Loader"));
}

TEST_F(Legacy, NamesComeFromTheBiosAndGainTheSocketAndSize) {
  constexpr uint32_t kSegment = 0xE000;
  const DevicePath second_socket =
      fake::PciPath(0x1B).Append({MESSAGING_DEVICE_PATH, MSG_SATA_DP, ByteVector(6)});
  fake::BlockDevice disk(second_socket, 512 << 20);
  table[0].DeviceHandle = disk.handle();
  table[0].DescStringSegment = kSegment;
  const ByteVector description = fake::TerminatedBytes("P1: Fast SSD  ");
  for (size_t i = 0; i < description.size(); ++i)
    firmware.hardware.registers.Set(kSegment * 16 + i, description[i], 1);
  table[1].DeviceHandle = nullptr;
  table[2].DescStringSegment = kSegment + 0x100;  // reads as all ones, without an end
  Scan();
  EXPECT_EQ(EntryNames()[0], "M2: Fast SSD  (512MB)  ");
  EXPECT_EQ(EntryNames()[1], "Unknown HDD");
  EXPECT_EQ(GetBootEntryName(2)->size(), LEGACY_DEVICE::kMaxNameLength);
}

TEST_F(Legacy, EditsKeepTheEnabledDevicesFirstAndAreSaved) {
  Scan();
  EXPECT_THAT(Choose(0, 2), ElementsAre(2, 1, 0));
  EXPECT_EQ(GetBootOptionDisplayName(*FindBootOption(kDisks)), u"USB SATA Device 2 HDD");
  EXPECT_THAT(Choose(0, kMarker), ElementsAre(1, 0, kMarker));
  EXPECT_THAT(Choose(2, 1), ElementsAre(0, 1, kMarker));
  EXPECT_THAT(Choose(0, kMarker), ElementsAre(1, kMarker, kMarker));
  EXPECT_THAT(Choose(2, 2), ElementsAre(1, 2, kMarker));
  EXPECT_THAT(Choose(3, 0), ElementsAre(1, 2, kMarker));

  engine::WriteVariableNumber(engine::kBootOrderVariable, 0, 2, kDiscs);
  engine::SaveAllVariables();
  EXPECT_EQ(StoredImage(), Image({{BBS_CDROM, {3}}, {BBS_HARDDISK, {1, 2, kOff | 0}}}));
  EXPECT_EQ(firmware.Variable(kDisabledDevsName), ToVector(fake::SataPath(0).bytes()));
}

TEST_F(Legacy, AnOrderQuestionAddressesTheCurrentGroup) {
  Scan();
  SelectLegacyGroup(1);
  SelectLegacyGroup(2);
  engine::CONTROL_RECORD question = EmptyOneOf();
  FillLegacyDeviceChoices(question, 0);
  EXPECT_THAT(ChoicesOf(question), ElementsAre("USB SATA Device 3 CD/DVD ROM=3*", "Disabled=65535"));
  EXPECT_EQ(engine::ReadVariableNumber(engine::kLegacyDevOrderVariable, question.offset, 2), 3u);
}

TEST_F(Legacy, DefaultsAreBroughtIntoBootOrder) {
  Scan();
  ByteVector current = engine::CopyCachedVariable(engine::kLegacyDevOrderVariable);
  engine::SyncLegacyDevOrder(current, Image({{BBS_CDROM, {3}}, {BBS_HARDDISK, {2, 0, 1}}}));
  EXPECT_EQ(current, Image({{BBS_HARDDISK, {2, 0, 1}}, {BBS_CDROM, {3}}}));
  EXPECT_EQ(firmware.handles.TimesInstalled(kBootOrderChangedGuid), 1u);
}

// A board's defaults may have been written for other devices than those found now.
TEST_F(Legacy, ADefaultGroupIsTakenOnlyWhenItHoldsItsOptionsDevices) {
  Scan();
  const ByteVector scanned = engine::CopyCachedVariable(engine::kLegacyDevOrderVariable);
  const struct {
    ByteVector defaults;
    ByteVector loaded;
  } cases[] = {
      // The types, the first devices and the size agree; the lengths do not.
      {Image({{BBS_HARDDISK, {0, 1}}, {BBS_CDROM, {3, 2}}}), scanned},
      {Image({{BBS_HARDDISK, {1, 3, 2}}, {BBS_CDROM, {3}}}), scanned},
      {Image({{BBS_HARDDISK, {2, 1, 0}}, {BBS_CDROM, {3, 3}}}),
       Image({{BBS_HARDDISK, {2, 1, 0}}, {BBS_CDROM, {3}}})},
      {Image({{BBS_HARDDISK, {1, 2, 0}}}), Image({{BBS_HARDDISK, {1, 2, 0}}, {BBS_CDROM, {3}}})},
  };
  for (const auto& [defaults, loaded] : cases) {
    ByteVector& cached = engine::CurrentCache()[engine::kLegacyDevOrderVariable];
    cached = scanned;
    engine::SyncLegacyDevOrder(cached, defaults);
    EXPECT_EQ(cached, loaded);
    EXPECT_EQ(engine::SaveAllVariables(), EFI_SUCCESS);
    EXPECT_EQ(StoredImage(), loaded);
    EXPECT_EQ(GetBootEntryCount(), 4u);
    for (size_t entry = 0; entry < GetBootEntryCount(); ++entry) EXPECT_FALSE(IsBootEntryDisabled(entry));
  }
}

TEST_F(Legacy, AnOrderOfDevicesThatCannotBeStoredKeepsTheWholeSaveBack) {
  Scan();
  const ByteVector image = StoredImage();
  const size_t writes = firmware.variables.writes().size();
  engine::WriteVariableNumber(engine::kBootOrderVariable, 0, 2, kDiscs);
  engine::CurrentCache()[engine::kLegacyDevOrderVariable] =
      Image({{BBS_HARDDISK, {0, 1}}, {BBS_CDROM, {3, 2}}});
  EXPECT_EQ(engine::SaveAllVariables(), EFI_VOLUME_CORRUPTED);
  EXPECT_THAT(StoredNumbers(u"BootOrder"), ElementsAre(kDisks, kDiscs));
  EXPECT_EQ(StoredImage(), image);
  // The board's hook after a save counts it all the same.
  EXPECT_THAT(std::vector(firmware.variables.writes().begin() + writes, firmware.variables.writes().end()),
              ElementsAre(u"SetUpdateCountVar"));
}

TEST_F(Legacy, PrioritiesFollowTheOrderOrTheChosenDevice) {
  DisableSecondDisk();
  Scan();
  const uint16_t order[] = {kDisks, kDiscs};
  LaunchBootOptionNumber(kDisks, order);
  EXPECT_THAT(priorities, ElementsAre(0, BBS_DO_NOT_BOOT_FROM, 1, 2));
  LaunchBootOptionNumber(kDiscs);
  EXPECT_THAT(priorities,
              ElementsAre(BBS_UNPRIORITIZED_ENTRY, BBS_DO_NOT_BOOT_FROM, BBS_UNPRIORITIZED_ENTRY, 0));
  LaunchBootEntry(2);
  EXPECT_THAT(priorities, ElementsAre(1, BBS_DO_NOT_BOOT_FROM, 2, 0));
  LaunchListedBootEntry(2);
  EXPECT_THAT(priorities, ElementsAre(1, 0, 2, 3));
}

TEST_F(Legacy, OnlyASecurityViolationShowsTheBox) {
  Scan();
  for (const EFI_STATUS status : {EFI_ACCESS_DENIED, EFI_SECURITY_VIOLATION}) {
    boot_status = status;
    EXPECT_EQ(LaunchBootOptionNumber(kDisks), status);
  }
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(Legacy, WithoutTheBiosNothingBootsAndNothingIsLost) {
  firmware.handles.RemoveAll(EFI_LEGACY_BIOS_PROTOCOL::kGuid);
  const ByteVector image = StoredImage();
  Scan();
  EXPECT_EQ(LaunchBootOptionNumber(kDisks), EFI_UNSUPPORTED);
  engine::SaveAllVariables();
  EXPECT_EQ(StoredImage(), image);
}

}  // namespace
}  // namespace post
