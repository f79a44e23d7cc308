/*
 * Checks the fake USB stick through the firmware's file interface: names and folders, running out
 * of room, and being unplugged with a file open. Files close when their File object goes out of
 * scope, so the scopes decide when the pulled stick may disappear.
 */
#include "tests/fake_firmware/drive.h"

#include <gmock/gmock.h>

#include "tests/support/firmware_test.h"
#include "uefi/file.h"
#include "uefi/handles.h"

namespace {

// UEFI accepts the create flag only together with both read and write.
constexpr uint64_t kCreate = EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE | EFI_FILE_MODE_CREATE;

struct Drive : FirmwareTest {
  uefi::File Root() const { return uefi::File::Root(stick.handle()); }

  fake::Drive stick{fake::PartitionPath(fake::UsbPath(1))};
};

TEST_F(Drive, ListsFoldersAsFatDoes) {
  stick.AddFile(u"EFI\\Boot\\bootx64.efi", ByteVector(3));
  std::u16string names;
  // Differing case and a step up through `..` must lead to the same folder.
  for (const uefi::FileInfo& entry : Root().Open(u"efi").Open(u"..\\EFI\\BOOT").List())
    names += entry.name + u" ";
  EXPECT_EQ(names, u". .. bootx64.efi ");
  // The root lists EFI alone, without the dot entries of a subfolder.
  EXPECT_EQ(Root().List().size(), 1u);
  // Creating makes the last part of a path, not the missing folder before it.
  EXPECT_EQ(Root().Open(u"missing\\new", kCreate).status(), EFI_NOT_FOUND);
  EXPECT_EQ(stick.OpenCount(), 0u);
}

TEST_F(Drive, WritesUntilItIsFullOrUnplugged) {
  stick.capacity = 10;
  stick.AddFile(u"a", ByteVector(8));
  // 8 + 3 = 11 bytes exceed the capacity of 10.
  EXPECT_EQ(Root().Open(u"b", kCreate).Replace(ByteVector(3)), EFI_VOLUME_FULL);
  uefi::File file = Root().Open(u"A", kCreate);
  EXPECT_EQ(file.Replace(ByteVector{1, 2}), EFI_SUCCESS);
  EXPECT_EQ(stick.Content(u"a"), (ByteVector{1, 2}));
  stick.Unplug();
  EXPECT_TRUE(EFI_ERROR(file.Replace(ByteVector{3})));
}

TEST_F(Drive, APulledStickTimesOutTheCallInFlightAndGoesOnceNothingIsOpen) {
  stick.PullAfter(100);
  EXPECT_EQ(Root().Open(u"a", kCreate).Replace(ByteVector(100)), EFI_SUCCESS);
  {
    uefi::File file = Root().Open(u"b", kCreate);
    EXPECT_EQ(file.Replace(ByteVector(128 << 10)), EFI_DEVICE_ERROR);
    EXPECT_EQ(stick.timed_out_transfers, 2u);
    EXPECT_TRUE(EFI_ERROR(file.Replace(ByteVector(1))));
    // The count stays at 2: once the stick is gone, further writes fail without another timeout.
    EXPECT_EQ(stick.timed_out_transfers, 2u);
    Wait(std::chrono::seconds(5));
    EXPECT_THAT(uefi::HandlesWith<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(), testing::SizeIs(1));
  }
  Wait(std::chrono::seconds(5));
  EXPECT_THAT(uefi::HandlesWith<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(), testing::IsEmpty());
}

}  // namespace
