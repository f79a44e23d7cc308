#include "post/boot/launch.h"

#include "engine/core/driver_instance.h"
#include "post/boot/option_list.h"
#include "tests/fake_firmware/drive.h"
#include "tests/support/boot_fixture.h"
#include "uefi/event.h"
#include "uefi/handles.h"
#include "uefi/platform/boot_flow.h"
#include "uefi/pool.h"
#include "uefi/protocols/usb_io.h"

namespace post {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;
using uefi::DevicePath;

DevicePath DefaultFileOn(DevicePath volume) { return volume.AppendFile(kRemovableMediaFile); }

class Launch : public BootTest {
 protected:
  std::vector<DevicePath> Started() const {
    std::vector<DevicePath> paths;
    for (const auto& launch : firmware.images.started) paths.push_back(launch.path);
    return paths;
  }

  EFI_STATUS Boot(const DevicePath& path) { return LaunchBootImage(path, {}, ReportFailure::kYes); }
};

// A stick with a loader on its partition.
struct UsbStick : EFI_USB_IO_PROTOCOL {
  static constexpr uint16_t kVendor = 0x1234;
  static constexpr uint16_t kProduct = 0x5678;

  UsbStick(fake::Firmware& firmware, uint8_t port, std::u16string serial)
      : EFI_USB_IO_PROTOCOL{.UsbGetDeviceDescriptor = uefi::Method<&UsbStick::Describe>,
                            .UsbGetStringDescriptor = uefi::Method<&UsbStick::GetString>,
                            .UsbGetSupportedLanguages = uefi::Method<&UsbStick::GetLanguages>},
        serial(std::move(serial)),
        loader(DefaultFileOn(fake::PartitionPath(fake::UsbPath(port)))),
        partition(fake::PartitionPath(fake::UsbPath(port))) {
    const EFI_HANDLE device = firmware.handles.Add<EFI_USB_IO_PROTOCOL>(this);
    firmware.handles.Add(kDiskIoProtocolGuid, this, device);
    void* opened = nullptr;
    gBS->OpenProtocol(device, &kDiskIoProtocolGuid, &opened, engine::Handles().image, partition.handle(),
                      EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER);
    firmware.images.Add({.path = loader});
  }

  EFI_STATUS Describe(EFI_USB_DEVICE_DESCRIPTOR* device) {
    *device = {.DeviceClass = 8, .IdVendor = kVendor, .IdProduct = kProduct, .StrSerialNumber = 3};
    return EFI_SUCCESS;
  }
  EFI_STATUS GetString(uint16_t, uint8_t, char16_t** text) {
    *text = uefi::NewPoolString(serial);
    return EFI_SUCCESS;
  }
  EFI_STATUS GetLanguages(uint16_t** table, uint16_t* size) {
    *table = &language;
    *size = sizeof(language);
    return EFI_SUCCESS;
  }

  uint16_t language = 0x409;
  std::u16string serial;
  DevicePath loader;
  fake::Drive partition;
};

TEST_F(Launch, TheLoaderSeesItsOptionAndAMachineReadyToBoot) {
  SetGlobal(u"Boot0007",
            LoadOptionBytes(u"OS", FilePath(u"os").bytes(), LOAD_OPTION_ACTIVE, ByteVector{1, 2, 3}));
  Scan();
  bool ready = false;
  const auto listener = uefi::Event::InGroup(EFI_EVENT_GROUP_READY_TO_BOOT, [&ready] { ready = true; });
  firmware.images.Add({.path = FilePath(u"os"), .main = [&](EFI_HANDLE) {
                         EXPECT_TRUE(ready);
                         EXPECT_THAT(StoredNumbers(u"BootCurrent"), ElementsAre(7));
                         EXPECT_EQ(engine::State().PostState, POST_STATE::kBooting);
                         EXPECT_EQ(uefi::CurrentTpl(), TPL_APPLICATION);
                         EXPECT_EQ(firmware.handles.TimesInstalled(kBeforeBootGuid), 1u);
                         return EFI_ABORTED;
                       }});

  post::SetPostState(POST_STATE::kHandshake);
  const uefi::RaisedTpl raised(TPL_CALLBACK);
  EXPECT_EQ(LaunchBootOptionNumber(7), EFI_ABORTED);
  EXPECT_THAT(firmware.images.started.at(0).options, ElementsAre(1, 2, 3));
  EXPECT_TRUE(firmware.machine.Reported(0x03051003));
  EXPECT_FALSE(firmware.variables.Find(u"BootCurrent"));
  EXPECT_EQ(engine::State().PostState, POST_STATE::kHandshake);
  EXPECT_EQ(uefi::CurrentTpl(), TPL_CALLBACK);
  EXPECT_EQ(firmware.handles.TimesInstalled(kAfterBootGuid), 1u);
  EXPECT_EQ(LaunchBootOptionNumber(8), EFI_NOT_FOUND);
}

TEST_F(Launch, ShortAndBarePathsAreCompleted) {
  const DevicePath first = fake::PartitionPath(fake::SataPath(0), 1);
  const DevicePath second = fake::PartitionPath(fake::SataPath(0), 2);
  const fake::Drive drives[] = {fake::Drive(first), fake::Drive(second)};
  const DevicePath loader = DevicePath(second).AppendFile(u"os");
  firmware.images.Add({.path = loader});
  firmware.images.Add({.path = DefaultFileOn(first)});

  EXPECT_EQ(Boot(fake::PartitionPath({}, 2).AppendFile(u"os")), EFI_SUCCESS);
  EXPECT_EQ(Boot(first), EFI_SUCCESS);
  EXPECT_EQ(Boot(fake::PartitionPath({}, 1)), EFI_SUCCESS);
  EXPECT_FALSE(firmware.machine.Reported(0x03051002));
  EXPECT_EQ(Boot(DevicePath(first).AppendFile(u"missing")), EFI_NOT_FOUND);
  EXPECT_EQ(Boot(fake::PartitionPath({}, 3)), EFI_NOT_FOUND);
  EXPECT_TRUE(firmware.machine.Reported(0x03051002));
  EXPECT_THAT(Started(), ElementsAre(loader, DefaultFileOn(first), DefaultFileOn(first)));
}

TEST_F(Launch, UsbPathsMatchByClassOrSerialNumber) {
  const UsbStick first(firmware, 1, u"AAA");
  const UsbStick second(firmware, 2, u"BBB");
  const auto wwid = [](std::u16string_view serial) {
    ByteWriter data;
    data.U16(0).U16(UsbStick::kVendor).U16(UsbStick::kProduct).Bytes(ElementBytes(serial));
    return DevicePath().Append({MESSAGING_DEVICE_PATH, MSG_USB_WWID_DP, data.bytes()});
  };
  const auto of_class = [](uint8_t code) {
    return DevicePath().Append(
        {MESSAGING_DEVICE_PATH, MSG_USB_CLASS_DP, ByteVector{255, 255, 255, 255, code, 255, 255}});
  };
  const size_t loaded = firmware.images.LoadedCount();
  for (const auto& path : {wwid(u"BBB"), wwid(u""), wwid(u"CCC"), of_class(8), of_class(3)}) Boot(path);
  EXPECT_THAT(Started(), ElementsAre(second.loader, first.loader));
  EXPECT_EQ(firmware.images.LoadedCount(), loaded);
}

TEST_F(Launch, ARefusedImageShowsTheViolationAndIsUnloaded) {
  firmware.images.Add({.path = FilePath(u"unsigned"), .load_status = EFI_SECURITY_VIOLATION});
  firmware.images.Add({.path = FilePath(u"revoked"), .load_status = EFI_ACCESS_DENIED});
  const size_t loaded = firmware.images.LoadedCount();
  for (const auto* name : {u"unsigned", u"revoked", u"missing"}) EXPECT_TRUE(EFI_ERROR(Boot(FilePath(name))));
  EXPECT_THAT(boxes,
              ElementsAre(StartsWith("Secure Boot Violation: The system found"), StartsWith("Secure Boot")));
  EXPECT_THAT(Started(), IsEmpty());
  EXPECT_EQ(firmware.images.LoadedCount(), loaded);
}

TEST_F(Launch, MenusCountEitherEnabledOrAllEntries) {
  AddOption(1, u"A", FilePath(u"a"));
  AddOption(2, u"B", FilePath(u"b"), 0);
  AddOption(3, u"C", FilePath(u"c"), LOAD_OPTION_ACTIVE | LOAD_OPTION_HIDDEN);
  Scan();
  LaunchBootEntry(1);
  LaunchListedBootEntry(1);
  EXPECT_EQ(LaunchBootEntry(2), EFI_OUT_OF_RESOURCES);
  EXPECT_THAT(firmware.images.attempts, ElementsAre(FilePath(u"c"), FilePath(u"b")));
}

TEST_F(Launch, AFileIsTriedOnEachVolumeUntilItSucceeds) {
  EXPECT_EQ(LaunchFilePath(u"shell.efi"), EFI_UNSUPPORTED);
  const fake::Drive drives[] = {fake::Drive(fake::UsbPath(1)), fake::Drive(fake::UsbPath(2)),
                                fake::Drive(fake::UsbPath(3))};
  for (const uint8_t port : {2, 3})
    firmware.images.Add({.path = fake::UsbPath(port).AppendFile(u"shell.efi")});
  EXPECT_EQ(LaunchFilePath(u"shell.efi"), EFI_SUCCESS);
  EXPECT_THAT(Started(), ElementsAre(fake::UsbPath(2).AppendFile(u"shell.efi")));
  EXPECT_FALSE(firmware.machine.Reported(0x03051002));
}

TEST_F(Launch, AShellGetsACursorButOnlyWhileTheImageRuns) {
  constexpr EFI_GUID kShell = "6302D008-7F9B-4F30-87AC-60C9FEF5DA4E"_guid;
  firmware.images.Add({.path = FilePath(u"os")});
  firmware.images.Add(
      {.path = FilePath(u"shell"), .main = [&](EFI_HANDLE) { return uefi::Announce(kShell); }});
  Boot(FilePath(u"os"));
  uefi::Announce(kShell);
  EXPECT_FALSE(gST->ConOut->Mode->CursorVisible);
  Boot(FilePath(u"shell"));
  EXPECT_TRUE(gST->ConOut->Mode->CursorVisible);
}

TEST_F(Launch, AFastBootIsLeftToThePlatform) {
  struct Platform {
    static EFI_STATUS EFIAPI Launch() { return EFI_NOT_STARTED; }
  };
  post::SetBootFlowId(kBootFlowFastBoot);
  EXPECT_EQ(Boot(FilePath(u"os")), EFI_UNSUPPORTED);
  FAST_BOOT_PROTOCOL fast_boot = {Platform::Launch};
  firmware.handles.Add<FAST_BOOT_PROTOCOL>(&fast_boot);
  EXPECT_EQ(Boot(FilePath(u"os")), EFI_NOT_STARTED);
  EXPECT_THAT(firmware.images.attempts, IsEmpty());
  EXPECT_EQ(engine::State().PostState, POST_STATE::kBooting);
}

}  // namespace
}  // namespace post
