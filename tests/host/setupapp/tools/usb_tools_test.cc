// The tools that work with files: the volume table, screen capture and the O.C. profiles.
#include <gmock/gmock.h>

#include "engine/images/bmp.h"
#include "engine/upcalls.h"
#include "setupapp/nodes/pages.h"
#include "setupapp/tools/usb_volumes.h"
#include "tests/fake_firmware/device_paths.h"
#include "tests/fake_firmware/drive.h"
#include "tests/support/setup_fixture.h"

namespace {

using namespace setupapp;
using fake::PartitionPath;
using testing::ContainsRegex;
using testing::ElementsAre;
using testing::Field;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

const ByteVector kThreeBytes = {1, 2, 3};

using UsbVolumes = FirmwareTest;

TEST_F(UsbVolumes, NamesAUsbDriveAsEveryVolume) {
  const fake::Drive disk(PartitionPath(fake::SataPath(0)));
  const fake::Drive disc(fake::UsbPath(1).Append({MEDIA_DEVICE_PATH, MEDIA_CDROM_DP, {}}));
  const fake::Drive behind_sata(fake::SataPath(1).Append({MESSAGING_DEVICE_PATH, MSG_USB_DP, {}}));
  fake::Drive bridge(fake::UsbPath(2).Append({MESSAGING_DEVICE_PATH, MSG_SATA_DP, {}}), 8 << 20);
  bridge.capacity = 6 << 20;  // The file system's room, less than the disk, which the boot list names.

  const USB_VOLUME_TABLE table = EnumFileSystems();
  ASSERT_EQ(table.usb_volumes.size(), 1);
  EXPECT_EQ(table.volumes.at(3).description, u"fs3:\\ [8 MB]");
  EXPECT_EQ(table.usb_volumes[0].description, u"fs3:\\ [USB 8 MB]");
  EXPECT_EQ(table.usb_volumes[0].name, u"fs3:\\");

  EXPECT_TRUE(OpenUsbFile(table, u"fs3:\\"));
  for (const auto* path : {u"fs4:\\", u"fs3:", u"fs:\\", u"\\", u"fs18446744073709551616:\\"}) {
    EXPECT_FALSE(OpenUsbFile(table, path)) << fake::ToUtf8(path);
  }
}

TEST_F(UsbVolumes, ListsFoldersAndFilesWithTheExtensionAnywhere) {
  fake::Drive stick(fake::UsbPath(1));
  for (const auto* path : {u"a\\x.cmo.bak", u"a\\y.Cmo", u"a\\b\\z"}) stick.AddFile(path, kThreeBytes);
  constexpr std::u16string_view kExtensions[] = {u".cmo"};
  const auto named = [](const char16_t* name) { return Field(&DirectoryEntry::name, name); };
  EXPECT_THAT(ListDirectory(EnumFileSystems(), u"fs0:\\a\\", kExtensions).value(),
              ElementsAre(named(u".."), named(u"x.cmo.bak"), named(u"b")));
}

TEST_F(UsbVolumes, AnEmptyFileReadsAsNothing) {
  fake::Drive stick(fake::UsbPath(1));
  stick.AddFile(u"empty", {});
  uefi::File file = OpenUsbFile(EnumFileSystems(), u"fs0:\\empty");
  ASSERT_TRUE(file);
  EXPECT_FALSE(ReadWholeFile(file, 1 << 20));
}

TEST_F(UsbVolumes, AFileIsWrittenWholeOrNotAtAll) {
  fake::Drive stick(fake::UsbPath(1));
  stick.AddFile(u"old", ByteVector(100));
  const USB_VOLUME_TABLE table = EnumFileSystems();
  EXPECT_EQ(WriteFileBuffer(table, u"fs0:\\old", kThreeBytes), WriteResult::kWritten);
  EXPECT_EQ(stick.Content(u"old"), kThreeBytes);

  stick.capacity = 10;
  EXPECT_EQ(WriteFileBuffer(table, u"fs0:\\new", ByteVector(100)), WriteResult::kNotWritten);
  EXPECT_EQ(WriteFileBuffer(table, u"fs0:\\none\\new", kThreeBytes), WriteResult::kNotCreated);
  EXPECT_EQ(WriteFileBuffer(table, u"fs0:\\old", ByteVector(100)), WriteResult::kNotWritten);
  stick.write_status = EFI_DEVICE_ERROR;
  EXPECT_EQ(WriteFileBuffer(table, u"fs0:\\old", ByteVector(1)), WriteResult::kNotWritten);
  EXPECT_EQ(stick.Content(u"old"), kThreeBytes);
  EXPECT_THAT(stick.Files(), ElementsAre(u"\\old"));
  EXPECT_EQ(stick.OpenCount(), 0);
}

TEST_F(UsbVolumes, AReplacedFileLeavesAloneWhatItDidNotCreate) {
  const ByteVector users_own = {7, 7};
  fake::Drive stick(fake::UsbPath(1));
  stick.AddFile(u"a", ByteVector(100));
  stick.AddFile(u"a.new", users_own);
  stick.AddFile(u"b", ByteVector(100));
  stick.AddFolder(u"b.new");
  stick.AddFile(u"empty", {});
  const USB_VOLUME_TABLE table = EnumFileSystems();
  for (const auto* path : {u"fs0:\\a", u"fs0:\\b"}) {
    EXPECT_EQ(WriteFileBuffer(table, path, kThreeBytes), WriteResult::kWritten) << fake::ToUtf8(path);
  }
  EXPECT_EQ(stick.Content(u"a"), kThreeBytes);
  EXPECT_EQ(stick.Content(u"b"), kThreeBytes);
  EXPECT_EQ(stick.Content(u"a.new"), users_own);
  EXPECT_TRUE(stick.HasFolder(u"b.new"));

  stick.write_status = EFI_DEVICE_ERROR;
  EXPECT_EQ(WriteFileBuffer(table, u"fs0:\\empty", kThreeBytes), WriteResult::kNotWritten);
  EXPECT_EQ(stick.Content(u"empty"), ByteVector());
  EXPECT_THAT(stick.Files(), UnorderedElementsAre(u"\\a", u"\\a.new", u"\\b", u"\\empty"));
  EXPECT_EQ(stick.OpenCount(), 0);
}

class UsbTools : public SetupTest {
 protected:
  UsbTools() { EnterAdvancedSetup(); }

  void Dismiss(std::string_view message) {
    Settle();
    ASSERT_THAT(ScreenText(), HasSubstr(message));
    Press(Key::Enter);
    Settle();
  }

  void OpenProfiles() {
    OpenTab("Tool");
    Open("Overclocking Profile");
  }

  void Save(Key key, std::u16string_view name) {
    Press(key);
    Type(name);
    Press(Key::Enter);
  }

  fake::Drive disk{PartitionPath(fake::SataPath(0))};
  fake::Drive stick{PartitionPath(fake::UsbPath(1))};
};

TEST_F(UsbTools, CaptureShowsThePageWithoutThePopup) {
  constexpr ui::Point kSamples[] = {{500, 74}, {500, 400}, {1000, 760}};
  std::vector<uint32_t> page;
  for (const ui::Point point : kSamples) page.push_back(PixelAt(point));

  Press(Key::F12, 2);
  Dismiss("fs1:\\ [USB 64 MB]");
  Dismiss("Image saved in fs1:\\2403150930");
  EXPECT_FALSE(FindText("Cancel"));

  const ByteVector file = stick.Content(stick.Files().at(0)).value();
  EXPECT_EQ(file.size(), 3'145'782);
  for (size_t i = 0; i < page.size(); ++i) {
    const size_t pixel = (767 - kSamples[i].y) * 1024 + kSamples[i].x;
    EXPECT_EQ(ByteReader(file).Seek(sizeof(engine::BmpHeader) + 4 * pixel).U24(), page[i]);
  }
}

TEST_F(UsbTools, ASecondCaptureInTheSameSecondGetsItsOwnName) {
  EFI_TIME time = {.Year = 2024, .Month = 3, .Day = 15, .Hour = 10, .Minute = 0, .Second = 0};
  for (const auto* saved : {"fs1:\\240315100000.BMP", "fs1:\\240315100000_2.BMP"}) {
    Press(Key::F12);
    gRT->SetTime(&time);
    Press(Key::Enter);
    Dismiss(std::string("Image saved in ") + saved);
  }
  EXPECT_THAT(stick.Files(), ElementsAre(u"\\240315100000.BMP", u"\\240315100000_2.BMP"));
}

TEST_F(UsbTools, AStickPulledAfterItWasListedIsSaidToBeGone) {
  Press(Key::F12);
  stick.Unplug();
  Press(Key::Enter);
  Dismiss("Screen Capture Failed\nThe USB flash drive has been removed.");
  EXPECT_FALSE(FindText("Screen Capture Failed"));

  fake::Drive second_stick(PartitionPath(fake::UsbPath(2)));
  second_stick.AddFile(u"oc1.CMO", kThreeBytes);
  OpenProfiles();
  second_stick.Unplug();
  constexpr auto kGone = "\nThe USB flash drive has been removed.";
  Press(Key::Right);
  Press(Key::Enter);
  Dismiss("Do you want to load the BIOS settings?");
  Dismiss(std::string("VELK OC Profile") + kGone);
  Save(Key::F2, u"oc1");
  Dismiss(std::string("VELK OC Profile") + kGone);
  Press(Key::Enter);  // On the drive, since the folder shows empty.
  Dismiss(std::string("ERROR") + kGone);
}

// Each call that meets the stick gone waits for the controller's time-out, so only one may.
TEST_F(UsbTools, AStickPulledInTheMiddleOfAWriteIsSaidToBeGoneAfterOneTimeOut) {
  constexpr auto kTimeOuts = std::chrono::minutes(5);
  constexpr auto kCapture = "Screen Capture Failed\nThe USB flash drive has been removed.";
  constexpr auto kProfile = "VELK OC Profile\nThe USB flash drive has been removed.";
  const struct {
    const char* what;
    uint64_t bytes_before_pull;
    bool in_profiles;
    std::function<void()> act;
    const char* message;
  } kCases[] = {
      {"capture, as the file grows", 0, false, [&] { Press(Key::F12), Press(Key::Enter); }, kCapture},
      {"capture, in its middle", 1 << 20, false, [&] { Press(Key::F12), Press(Key::Enter); }, kCapture},
      {"profile", 10, true, [&] { Save(Key::F2, u"oc1"); }, kProfile},
      {"settings text", 100, true, [&] { Save(Key(Key::F2).Control(), u"oc1"); }, kProfile},
  };
  stick.Unplug();
  for (const auto& [what, bytes_before_pull, in_profiles, act, message] : kCases) {
    SCOPED_TRACE(what);
    fake::Drive pulled(PartitionPath(fake::UsbPath(2)));
    pulled.AddFile(u"users_own", kThreeBytes);
    if (in_profiles) OpenProfiles();
    pulled.PullAfter(bytes_before_pull);
    act();
    // The controller's time-out is long.
    RunUntil([&] { return ScreenText().find("has been removed") != std::string::npos; }, kTimeOuts);
    Dismiss(message);
    EXPECT_EQ(pulled.timed_out_transfers, 1u);
    EXPECT_EQ(pulled.Content(u"users_own"), kThreeBytes);
    EXPECT_LE(pulled.Files().size(), 2u);
    if (in_profiles) {
      Press(Key::Escape);
      Dismiss("Do you want to exit O.C. Profile?");
    }
  }
  EXPECT_THAT(disk.Files(), IsEmpty());
  OpenTab("Boot");
  EXPECT_THAT(ScreenText(), HasSubstr("Fast Boot"));
}

TEST_F(UsbTools, F12OnTheNoDriveBoxOpensNoSecondBox) {
  stick.Unplug();
  Press(Key::F12);
  Settle();
  Press(Key::F12);
  Dismiss("Screen Capture Failed");
  EXPECT_FALSE(FindText("Screen Capture Failed"));
  EXPECT_FALSE(setupapp::IsDialogRunning());
}

TEST_F(UsbTools, ACaptureFromTheReviewGoesBackToTheReviewAndItsSave) {
  Press(Key::F10);
  Settle();
  ASSERT_THAT(ScreenText(), HasSubstr("Save & reset"));
  Press(Key::F12);
  Settle();
  ASSERT_THAT(ScreenText(), HasSubstr("Please select the USB flash drive"));
  Press(Key::Escape);
  Settle();
  EXPECT_THAT(ScreenText(), HasSubstr("Save & reset"));
  Press(Key::F5);  // The defaults box may not open over a modal one.
  Press(Key::F12);
  Press(Key::Enter);
  Dismiss("Image saved in");
  EXPECT_THAT(ScreenText(), HasSubstr("Save & reset"));
  Press(Key::Enter);
  EXPECT_TRUE(firmware.WasReset());
}

TEST_F(UsbTools, SayWhenTheStickIsFullUnwritableOrMissing) {
  Press(Key::F12);
  Press(Key::Escape);
  stick.capacity = 1 << 20;
  Press(Key::F12);
  Press(Key::Enter);
  Dismiss("Screen Capture Failed\nUSB flash drive is out of resources.");
  stick.media.ReadOnly = true;
  Press(Key::F12);
  Press(Key::Enter);
  Dismiss("NTFS format is not supported");
  EXPECT_THAT(stick.Files(), IsEmpty());

  stick.Unplug();
  Press(Key::F12);
  Dismiss("Screen Capture Failed\nPlease ensure");
  OpenProfiles();
  Dismiss("Unable to launch O.C. Profile");
}

TEST_F(UsbTools, ALoadedProfileRestoresTheValues) {
  stick.AddFile(u"oc1.CMO", ByteVector(100'000));
  Choose("Boot", "Fast Boot", "Disabled");
  OpenProfiles();
  Save(Key::F2, u"oc1");
  Dismiss("BIOS settings saved: fs1:\\oc1.CMO");
  Press(Key::Escape);
  Dismiss("Do you want to exit O.C. Profile?");
  Choose("Boot", "Fast Boot", "Enabled");

  OpenProfiles();
  Press(Key::F12);  // It must leave the dialog's drives alone.
  Press(Key::Enter);
  Dismiss("Image saved");
  Press(Key::Right);
  Press(Key::Enter);
  Dismiss("Do you want to load the BIOS settings?");
  Dismiss("loaded successfully");
  Press(Key(Key::Escape).Control());
  Dismiss("Do you want to exit O.C. Profile?");
  OpenTab("Boot");
  EXPECT_EQ(ValueOf("Fast Boot"), "Disabled");
}

// The keys have buttons beside them, so that the pointer can save too.
TEST_F(UsbTools, TheButtonsSaveAProfileAndTheSettingsTextUnderANamedField) {
  OpenProfiles();
  Click("Save Profile (F2)");
  EXPECT_TRUE(FindText("File name:"));
  Type(u"oc2");
  Click("Ok");
  Dismiss("BIOS settings saved: fs1:\\oc2.CMO");
  Click("Save Settings (Ctrl+F2)");
  EXPECT_TRUE(FindText("File name:"));
  Type(u"oc2");
  Click("Ok");
  Dismiss("BIOS settings saved: fs1:\\oc2_setting.txt");
  EXPECT_THAT(stick.Files(), ElementsAre(u"\\oc2.CMO", u"\\oc2_setting.txt"));
}

TEST_F(UsbTools, TheSettingsTextGoesIntoTheFolderOnShow) {
  stick.AddFile(u"a\\b\\x.cmo", kThreeBytes);
  OpenProfiles();
  Press(Key::Enter, 2);
  Press(Key::Down);
  Press(Key::Enter);
  EXPECT_TRUE(FindText("File Path: fs1:\\a\\b\\"));
  Press(Key::Enter);

  Save(Key(Key::F2).Control(), u"..\\oc1");
  Dismiss("A file name cannot contain");
  Save(Key(Key::F2).Control(), u"oc1");
  Dismiss("BIOS settings saved successfully!");
  EXPECT_THAT(stick.Files(), ElementsAre(u"\\a\\b\\x.cmo", u"\\a\\oc1_setting.txt"));
  const ByteVector file = stick.Content(u"a\\oc1_setting.txt").value();
  const std::string text = fake::ToUtf8(ByteReader(file).Ucs2Field(file.size()));
  EXPECT_THAT(text, ContainsRegex("^\uFEFF\\[2024/03/15 09:30:..\\]\r\n"));
  EXPECT_THAT(text, HasSubstr("\r\nFast Boot [Enabled]\r\n"));
}

EFI_STATUS EFIAPI FailingProvider(uint8_t, size_t*, uint8_t**) { return EFI_DEVICE_ERROR; }

TEST_F(UsbTools, ProfileFailuresAreReportedAndSpoilNoFile) {
  stick.AddFile(u"good.CMO", kThreeBytes);
  stick.AddFile(u"empty.cmo", {});
  InSetup([] { engine::LaunchOcProfile(FailingProvider); });
  Save(Key::F2, u"good");
  Dismiss("failed to save the profile");
  EXPECT_EQ(stick.Content(u"good.CMO"), kThreeBytes);

  Press(Key::Enter, 2);
  Dismiss("failed to load the profile");
  Press(Key::Down);
  Press(Key::Enter, 2);
  Dismiss("failed to read the profile");
}

}  // namespace
