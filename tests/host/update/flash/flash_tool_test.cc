/*
 * Drives the flash tool through its own screens, from the choice of an image on a fake stick or a
 * fake server to the write and the reset. The signature policy and the flash service are local
 * functions here: the fixture installs the policy, and the fake driver image installs the service
 * when it starts. Tests set fields of `outside` to choose what these functions answer, and read
 * others to see what the tool asked of them. Time is waited out in steps, and input is either
 * pressed or queued ahead, which lets a test place a key or click in the middle of a check, a
 * write or a download.
 */
#include <gmock/gmock.h>

#include "board/flash/boot_mode.h"
#include "setupapp/boardinfo/identity.h"
#include "setupapp/upcalls.h"
#include "tests/fake_firmware/drive.h"
#include "tests/fake_firmware/network_card.h"
#include "tests/fake_firmware/usb_controller.h"
#include "tests/host/update/flash/volumes.h"
#include "tests/support/setup_fixture.h"
#include "uefi/handles.h"
#include "uefi/hob.h"
#include "uefi/platform/image_signature.h"
#include "uefi/platform/setup_layout.h"
#include "uefi/protocols/console_control.h"
#include "ui/theme.h"

namespace {

using namespace std::string_view_literals;
using testing::HasSubstr;
using testing::Not;

// The capsule's driver section, the image registered in the fixture and the comparison in `Verify`
// share these bytes and have to agree.
const ByteVector kDriverCode = {'M', 'Z', 1, 2, 3};
// The default countdown has one entry for each block, so a change here needs a change there.
constexpr uint32_t kBlocks = 4;
// `Update` stalls this long after each report, so a write with the default countdown takes 4 s,
// which the tests wait for as `kBlocks * kBlockTime`.
constexpr auto kBlockTime = 1s;

// The platform's verdict and the service that the image brings.
struct Outside {
  EFI_STATUS verdict = EFI_SUCCESS;
  // Returned by the driver's entry point after it has installed the service, so a failing start
  // can still leave a service behind.
  EFI_STATUS start_status = EFI_SUCCESS;
  bool installs_service = true;
  // Zero passes the check; the tests use 1 for a failure, here and in `update_result`.
  uint32_t check_result = 0;
  uint32_t update_result = 0;
  // The values that `remaining` takes in turn, one for each progress report of `Update`.
  std::vector<uint32_t> countdown = {3, 2, 1, 0};
  // Runs inside `Check`. The empty default lets `Check` call it without a test for null.
  std::function<void()> while_checking = [] {};

  // The tool writes this through `data.Mode` before it calls the service.
  uint32_t mode = 0;
  uint32_t remaining = kBlocks;
  int checks = 0;
  std::vector<EFI_GUID> written;  // how each image began
} outside;

// Fails the test if the policy is shown anything but the bare driver code, without its section
// header or the volume around it.
EFI_STATUS EFIAPI Verify(IMAGE_SIGNATURE_PROTOCOL*, const uint8_t* code, size_t size) {
  EXPECT_EQ(ByteVector(code, code + size), kDriverCode);
  return outside.verdict;
}

IMAGE_SIGNATURE_PROTOCOL policy = {Verify};

uint32_t EFIAPI Check(const void*, FLASH_UPDATE_PROTOCOL::Progress progress, size_t) {
  // Putting 0 back makes the tool set the mode anew for each call: a value left over from `Check`
  // would otherwise satisfy the same expectation in `Update`.
  EXPECT_EQ(std::exchange(outside.mode, 0), 0x40101u);
  ++outside.checks;
  // The hook comes before the progress report, so input that it queues is already waiting when the
  // tool's callback gets control.
  outside.while_checking();
  progress();
  return outside.check_result;
}

uint32_t EFIAPI Update(const void* image, FLASH_UPDATE_PROTOCOL::Progress progress, size_t options) {
  EXPECT_EQ(std::exchange(outside.mode, 0), 0x40101u);
  EXPECT_EQ(options, 16u);
  // The first bytes identify what was handed over: the capsule's GUID shows that the image starts
  // at its header, not at the volume inside.
  outside.written.push_back(*static_cast<const EFI_GUID*>(image));
  for (const uint32_t remaining : outside.countdown) {
    outside.remaining = remaining;
    // The report comes before the stall, so each step stays on the screen for a full block time in
    // which a test can look at it.
    progress();
    gBS->Stall(std::chrono::microseconds(kBlockTime).count());
  }
  return outside.update_result;
}

// The tool shows 14 and 02 joined as "Ver. 1402" and builds the displayed file name from the model
// and that version. `Mode` and `Remaining` point into `outside`, which is how the tool and the
// fake service share them.
FLASH_UPDATE_DATA data = {.VersionMajor = "14",
                          .VersionMinor = "02",
                          .Date = "01/02/2019",
                          .Mode = &outside.mode,
                          .Remaining = &outside.remaining,
                          .Model = "NEW MODEL",
                          .Error = "Block 7 is worn out."};
FLASH_UPDATE_PROTOCOL service = {.Data = &data, .Update = Update, .Check = Check};

// Builds a header, zeros up to `offset`, and there a volume with the driver. `excess` is added to
// the declared size only: `Capsule(0x800, 1)` claims one byte more than it holds.
ByteVector Capsule(uint16_t offset = 0x800, uint32_t excess = 0) {
  const ByteVector volume = VolumeWithDriver(Section(EFI_SECTION_PE32, kDriverCode));
  const uint32_t size = offset + volume.size() + excess;
  ByteWriter out;
  out.Write(UPDATE_CAPSULE_HEADER{UPDATE_CAPSULE_HEADER::kGuid, offset, 0, size, offset});
  // `offset` must not be smaller than the header, or this unsigned difference wraps around.
  return out.Zeros(offset - out.size()).Bytes(volume).Take();
}

// Sets up a board with one stick that carries a good capsule as new.cap. The helpers move through
// the tool by keyboard and assume the focus that the step before them leaves.
class FlashTool : public SetupTest {
 protected:
  FlashTool() {
    InstallBoard();
    // Any other policy goes first, so that a lookup can find only the one under the test's
    // control.
    firmware.handles.RemoveAll(IMAGE_SIGNATURE_PROTOCOL::kGuid);
    firmware.handles.Add<IMAGE_SIGNATURE_PROTOCOL>(&policy);
    firmware.images.Add({.content = kDriverCode,
                         .main =
                             [](EFI_HANDLE) {
                               // Installing comes before the status is returned, so that a failed
                               // start leaves something for the tool to clear away.
                               if (outside.installs_service) uefi::InstallOnNewHandle(&service);
                               return outside.start_status;
                             },
                         .is_driver = true});
    // With this field at 1 a further notice comes up before the update question; most tests do
    // without it.
    StoreSetup(setup_field::kDriveEncryptionKeys, 0);
    stick.AddFile(u"new.cap", Capsule());
  }

  void OpenTool() {
    EnterAdvancedSetup();
    InSetup(setupapp::EnterFlashUtility);
    FinishAnimations();
  }

  // Over a cable, the index names release 1402 in new.zip; the tool lists it.
  void OfferReleaseOnline() {
    // With the network already enabled, the tool goes on to the connection page instead of asking
    // to switch it on.
    StoreSetup(setup_field::kNetworkRomPolicy, kRomUefiFirst);
    firmware.variables.Set(kNetworkStackName, kNetworkStackGuid, ByteVector(9, 1));
    // The card exists only in tests that call this; for the others the machine has no network card
    // from this fixture.
    card.emplace();
    card->Publish("/pub/VELK/mb/idx/CFL/private/YRN-KESTREL-X-BRIGADE.idx",
                  ElementBytes("<version>1402\r\n<release-date>1/2/2019\r\n<path>\\pub\\new.zip\r\n"sv));
    card->Publish("/pub/new.zip", fake::Zip("NEW.CAP", Capsule()));
    OpenTool();
    // A method tile is only chosen by a click, so each choice needs "Next" after it.
    for (const char* button : {"via Internet", "Next", "DHCP", "Next"}) Click(button);
    WaitForText("new.zip");
  }

  // Ends with the focus on the first file.
  void OpenStick() {
    OpenTool();
    // Two presses lead from the start page to the list of drives, and the third opens the first
    // drive.
    Press(Key::Enter, 3);
  }

  // A failed assertion returns from this helper alone: the key is then not pressed, but the
  // calling test goes on.
  void Answer(const std::string& message, Key key = Key::Enter) {
    FinishAnimations();
    ASSERT_THAT(ScreenText(), HasSubstr(message));
    Press(key);
  }

  // Needs the focus on a file and leaves it there once the message is dismissed, so calls can
  // follow one another.
  void ExpectRefusal(const std::string& message) {
    Press(Key::Enter);
    Answer("Do you want to read this file?");
    Answer(message);
    EXPECT_THAT(ScreenText(), Not(HasSubstr("DuDevoz")));
    EXPECT_THAT(ScreenText(), Not(HasSubstr("Do you really")));
    EXPECT_TRUE(outside.written.empty());
  }

  // The question about the update starts on "Cancel".
  void BeginUpdate() {
    Press(Key::Enter);
    Answer("Do you want to read this file?");
    // Left moves from "Cancel" to the other button, which the next Enter presses. The text looked
    // for comes from the service's data, so the new driver must have been started by now.
    Answer("Ver. 1402", Key::Left);
    Press(Key::Enter);
  }

  int BarPercent() {
    int filled = 0;
    // Samples the bar at 20 places, x = 36, 84 and so on to 948, so each orange sample stands for
    // 5 percent and five of them give 25. The mask drops the top byte of the theme's colour, which
    // the pixel read back is not expected to carry.
    for (int x = 36; x < 992; x += 48) filled += firmware.display.Pixel(x, 714) == (ui::kOrange & 0xFFFFFF);
    return filled * 5;
  }

  // A move and a click that wait in the pointer service until the tool reads them.
  void ClickAhead(ui::Point at) {
    // The first state has no button down, so the next one counts as a fresh press at a place where
    // the pointer already is.
    mouse.Queue({at.x, at.y, GuiMouseNoButton});
    mouse.Queue({at.x, at.y, GuiMousePrimary});
    mouse.Queue({at.x, at.y, GuiMouseNoButton});
  }

  ui::Point CentreOf(std::string_view text) {
    const auto found = FindText(text);
    // Missing text fails the test but does not stop it; the caller then gets the origin.
    EXPECT_TRUE(found) << text;
    return found ? found->area.centre() : ui::Point{};
  }

  static bool IsConsoleLocked() {
    auto* console = uefi::Locate<EFI_CONSOLE_CONTROL_PROTOCOL>();
    BOOLEAN locked = false;
    // Null is passed for the two results that are not wanted.
    console->GetMode(console, nullptr, nullptr, &locked);
    return locked;
  }

  fake::Drive stick{fake::PartitionPath(fake::UsbPath(1))};
  std::optional<fake::NetworkCard> card;
};

TEST_F(FlashTool, WritesWithProgressTakesNoInputAndResetsWithinFiveSeconds) {
  // Of 4 blocks, 3 remaining is 25 percent and 1 remaining is 75. The 9 is more than the total,
  // and the bar has to stay at 25 for it instead of running backwards or wrapping.
  outside.countdown = {3, 9, 1, 0};
  OpenStick();
  BeginUpdate();
  // Both keys must still be in the queue at every step below, which shows that the tool reads no
  // input while it writes.
  firmware.keyboard.Queue(Key::Escape);
  firmware.keyboard.Queue(Key::Enter);
  EXPECT_THAT(ScreenText(), HasSubstr("Processing..."));
  // The name comes from the service's model and version, not from new.cap on the stick.
  EXPECT_THAT(ScreenText(), HasSubstr("File Path: fs0:\\NEW MODEL-VELK-1402.CAP"));
  EXPECT_THAT(ScreenText(), HasSubstr("Model: " + std::string(setupapp::kBoardModel)));
  for (const int percent : {25, 25, 75, 100}) {
    EXPECT_EQ(BarPercent(), percent);
    EXPECT_EQ(firmware.keyboard.waiting(), 2u);
    Wait(kBlockTime);
  }

  // The console is locked once the write has succeeded; after a failed one it is found unlocked.
  ASSERT_TRUE(RunUntil(IsConsoleLocked));
  Answer("Update successfully! System will be reset!");
  // The Enter that answered the message does not bring the reset forward: nothing has happened
  // after 3 s, and the reset comes by 5 s.
  Wait(3s);
  EXPECT_FALSE(firmware.machine.reset);
  Wait(2s);
  EXPECT_EQ(firmware.machine.reset, EfiResetCold);
  EXPECT_EQ(outside.written, std::vector{UPDATE_CAPSULE_HEADER::kGuid});
  const auto* path = firmware.variables.Find(u"VELKBIOSPath", kSetupGuid);
  ASSERT_TRUE(path);
  // The path has 12 characters and a terminator, which is 26 bytes in UCS-2; zeros fill the rest
  // of the 300.
  EXPECT_EQ(path->data, ByteWriter().Ucs2String(u"fs0:\\new.cap").Zeros(300 - 26).bytes());
  // The attributes are non-volatile, boot service access and runtime access, 1 + 2 + 4.
  EXPECT_EQ(path->attributes, 7u);
}

TEST_F(FlashTool, DriverThatIsNotVouchedForIsNeverLoaded) {
  // The service that was there before the test; a refused file must not replace it.
  const auto* running = uefi::Locate<FLASH_UPDATE_PROTOCOL>();
  OpenStick();
  // Status 1 lacks the error bit and so is a warning in UEFI terms. It must be refused too: only
  // `EFI_SUCCESS` vouches for the driver.
  for (const EFI_STATUS verdict : {EFI_SECURITY_VIOLATION, EFI_STATUS{1}}) {
    outside.verdict = verdict;
    ExpectRefusal("Selected file is not a UEFI BIOS!");
  }
  outside.verdict = EFI_SUCCESS;
  // One capsule declares a byte more than the file has, and the other file has no header at all.
  for (const ByteVector& malformed : {Capsule(0x800, 1), ByteVector(5000)}) {
    stick.AddFile(u"new.cap", malformed);
    ExpectRefusal("Selected file is not a UEFI BIOS!");
  }
  stick.AddFile(u"new.cap", Capsule());
  // With no policy to ask, the answer has to be a refusal, not a pass.
  firmware.handles.RemoveAll(IMAGE_SIGNATURE_PROTOCOL::kGuid);
  ExpectRefusal("Selected file is not a UEFI BIOS!");
  // An empty list means that the loader was not even tried for any of the files above.
  EXPECT_TRUE(firmware.images.attempts.empty());
  EXPECT_EQ(uefi::Locate<FLASH_UPDATE_PROTOCOL>(), running);
}

TEST_F(FlashTool, FailedStartOrCheckStopsTheUpdate) {
  const auto* running = uefi::Locate<FLASH_UPDATE_PROTOCOL>();
  OpenStick();
  outside.start_status = EFI_DEVICE_ERROR;
  ExpectRefusal("Selected file is not a UEFI BIOS!");
  EXPECT_EQ(uefi::Locate<FLASH_UPDATE_PROTOCOL>(), running);
  // The entry point installed its service and then failed, so a count of one shows that this
  // second service was removed again.
  EXPECT_EQ(uefi::HandlesWith<FLASH_UPDATE_PROTOCOL>().size(), 1u);

  // Assigning a new value sets every other field back to its default, including the start status
  // and the count of checks.
  outside = {.installs_service = false};
  ExpectRefusal("Selected file is not a proper BIOS!");
  outside = {.check_result = 1};
  ExpectRefusal("Selected file is not a proper BIOS!");
  EXPECT_EQ(outside.checks, 1);

  // The service would read beyond the end of this one.
  outside = {};
  // The message differs from the one for `Capsule(0x800, 1)`: here the driver is found and
  // started, and the wrong size is caught only afterwards, before `Check` is called.
  stick.AddFile(u"new.cap", Capsule(0x1000, 1));
  ExpectRefusal("Selected file is not a proper BIOS!");
  EXPECT_EQ(outside.checks, 0);
}

TEST_F(FlashTool, FailedWriteGivesTheReasonAndLeavesTheToolUsable) {
  outside.update_result = 1;
  OpenStick();
  BeginUpdate();
  firmware.keyboard.Queue(Key::Enter);
  // The 6 s after the write go beyond the 5 s in which a successful update resets, so the checks
  // below would see a reset. The queued Enter must not have dismissed the message in that time
  // either.
  Wait(kBlocks * kBlockTime + 6s);
  Answer("Block 7 is worn out.");
  EXPECT_FALSE(IsConsoleLocked());
  EXPECT_FALSE(firmware.machine.reset);
  EXPECT_FALSE(firmware.variables.Find(u"VELKBIOSPath"));
  EXPECT_THAT(ScreenText(), Not(HasSubstr("Processing...")));

  // Escape asks whether to leave, and Escape again declines, after which the tool must still take
  // part in focus changes.
  Press(Key::Escape);
  Answer("Do you want to leave KY Flash 3?", Key::Escape);
  Press(Key::Tab);
  EXPECT_EQ(FocusedText(), "Internet (Offline)");
  Press(Key::Tab);
  Press(Key::Enter);
  Answer("Do you want to leave KY Flash 3?");
  EXPECT_THAT(ScreenText(), HasSubstr("Advanced Mode"));
}

// The write takes minutes; a click made meanwhile is no answer to the news at its end.
TEST_F(FlashTool, ClickDuringTheWriteDoesNotDismissItsFailure) {
  outside.update_result = 1;
  OpenStick();
  BeginUpdate();
  Wait(kBlocks * kBlockTime);
  FinishAnimations();
  // The first failed update only serves to learn where the box puts its button; the second has a
  // click waiting at that place.
  const ui::Point ok = CentreOf("Ok");
  Press(Key::Enter);

  BeginUpdate();
  ClickAhead(ok);
  Wait(kBlocks * kBlockTime);
  FinishAnimations();
  EXPECT_THAT(ScreenText(), HasSubstr("Block 7 is worn out."));
}

// The service checks the whole image, which takes a while.
TEST_F(FlashTool, ClickDuringTheCheckDoesNotAnswerTheUpdateQuestion) {
  OpenStick();
  Press(Key::Enter);
  Answer("Do you want to read this file?");
  WaitForText("Do you really want to update BIOS?");
  const ui::Point ok = CentreOf("Ok");
  // Declines the question, so that the same file can be opened again with the click's target
  // known.
  Press(Key::Escape);

  outside.while_checking = [&] { ClickAhead(ok); };
  Press(Key::Enter);
  Answer("Do you want to read this file?");
  // Had the click confirmed the update, the write would have begun within this time and shown in
  // `outside.written`.
  Wait(kBlocks * kBlockTime);
  FinishAnimations();
  EXPECT_TRUE(outside.written.empty());
  EXPECT_THAT(ScreenText(), HasSubstr("Do you really want to update BIOS?"));
}

TEST_F(FlashTool, WarnsOfEncryptionAndWritesNothingUnlessConfirmed) {
  StoreSetup(setup_field::kDriveEncryptionKeys, 1);
  OpenStick();
  Press(Key::Enter);
  // Declining to read the file means that its driver is not loaded either.
  Answer("Do you want to read this file?", Key::Escape);
  EXPECT_TRUE(firmware.images.attempts.empty());
  // The first Enter opens the question about reading and the second accepts it.
  Press(Key::Enter, 2);
  Answer("Important Notice!!!");
  Answer("Do you really want to update BIOS?", Key::Escape);
  EXPECT_TRUE(outside.written.empty());
  // The details of the image stay on the page after the update is declined.
  EXPECT_TRUE(FindText("Date: 01/02/2019"));
}

// The question follows the box that the pointer or an Enter key has just answered.
TEST_F(FlashTool, TheUpdateQuestionStartsOnCancel) {
  OpenStick();
  Press(Key::Enter);
  FinishAnimations();
  ASSERT_THAT(ScreenText(), HasSubstr("Do you want to read this file?"));
  Click("Ok");
  FinishAnimations();
  ASSERT_THAT(ScreenText(), HasSubstr("Do you really want to update BIOS?"));
  EXPECT_EQ(FocusedText(), "Cancel");
  // An Enter pressed once too often therefore cancels and writes nothing.
  Press(Key::Enter);
  FinishAnimations();
  EXPECT_THAT(ScreenText(), Not(HasSubstr("Do you really want to update BIOS?")));
  EXPECT_TRUE(outside.written.empty());
}

// The question opens where the box before it had its Ok, so the second click of a double click falls on it.
TEST_F(FlashTool, ADoubleClickOnTheBoxBeforeDoesNotAnswerTheUpdateQuestion) {
  OpenStick();
  Press(Key::Enter);
  FinishAnimations();
  const auto ok = FindText("Ok");
  ASSERT_TRUE(ok);
  Click(ok->area.centre());
  ASSERT_THAT(ScreenText(), HasSubstr("Do you really want to update BIOS?"));
  // No wait for the animation comes before this click, so it arrives while the question is still
  // opening, as the second half of a double click does.
  Click(ok->area.centre());
  FinishAnimations();
  EXPECT_THAT(ScreenText(), HasSubstr("Do you really want to update BIOS?"));
  EXPECT_TRUE(outside.written.empty());

  // A click that the user means is taken.
  Click("Ok");
  FinishAnimations();
  EXPECT_FALSE(outside.written.empty());
}

// The stock FAT driver opens nothing whose full path is longer than some 260 characters.
TEST_F(FlashTool, AFolderOrFileTooDeepToOpenIsReportedAndThePathIsCutAtTheStart) {
  // Four levels of 71 characters with their separators make 284, past the limit, while three make
  // 213 and still open. A file with the long name in the third folder comes to 213 + 1 + 74 = 288,
  // so it can be listed but not read.
  constexpr int kLevels = 4;
  constexpr size_t kNameLength = 70;
  std::u16string path;
  for (int level = 0; level < kLevels; ++level)
    path += u'\\' + std::u16string(kNameLength, static_cast<char16_t>(u'a' + level));
  stick.AddFile(path + u"\\deep.cap", Capsule());
  const std::u16string parent = path.substr(0, path.rfind(u'\\'));
  stick.AddFile(parent + u"\\" + std::u16string(kNameLength, u'z') + u".cap", Capsule());
  OpenStick();
  // Opens the three levels that fit; the press of Enter after the loop tries the fourth.
  for (int level = 0; level < kLevels - 1; ++level) {
    Press(Key::Down);
    Press(Key::Enter);
    FinishAnimations();
  }
  Press(Key::Down);
  Press(Key::Enter);
  Answer("This folder cannot be opened.");
  // The entry for the way up must survive the failure, or the user would be stuck in the folder.
  EXPECT_THAT(ScreenText(), HasSubstr("<DIR>        ..\n"));

  const auto texts = VisibleTexts();
  const auto path_line = std::ranges::find_if(
      texts, [](const VisibleText& text) { return text.text.starts_with("File Path: "); });
  ASSERT_NE(path_line, texts.end());
  EXPECT_THAT(path_line->text, testing::StartsWith("File Path: \u2026"));
  // The tool is still in the third folder, so the line ends in 70 letters "c" and a separator.
  EXPECT_THAT(path_line->text, testing::EndsWith(std::string(kNameLength, 'a' + kLevels - 2) + "\\"));
  constexpr int kOneRowOfGlyphs = 18;
  // A height of one row shows that the long path was shortened and not wrapped.
  EXPECT_LE(path_line->area.height, kOneRowOfGlyphs);

  Press(Key::Down);
  Press(Key::Enter);
  Answer("Do you want to read this file?");
  Answer("Reading failed!");
  EXPECT_TRUE(firmware.images.attempts.empty());
}

// A stick pulled from the reader, say.
TEST_F(FlashTool, AFolderThatCannotBeOpenedIsReportedAndTheWayBackStays) {
  stick.AddFile(u"a\\b\\x.cap", Capsule());
  OpenStick();
  Press(Key::Down);
  Press(Key::Enter);
  FinishAnimations();
  // The folder "a" is open by now; what fails is the step into "b".
  stick.media.MediaPresent = false;
  Press(Key::Down);
  Press(Key::Enter);
  Answer("This folder cannot be opened.");
  EXPECT_THAT(ScreenText(), HasSubstr("File Path: fs0:\\a\\\n"));
  EXPECT_THAT(ScreenText(), HasSubstr("<DIR>        ..\n"));
  stick.media.MediaPresent = true;
  // From "b" one step up is the entry "..", which has to work again once the medium is back.
  Press(Key::Up);
  Press(Key::Enter);
  FinishAnimations();
  EXPECT_THAT(ScreenText(), HasSubstr("new.cap"));
}

// A stick pulled in the middle of a call can keep its handle for good on the stock bus; the controller's root
// port tells that it is gone.
TEST_F(FlashTool, AStickPulledInTheMiddleOfAReadIsNotOfferedWhileTheBusKeepsItsHandle) {
  constexpr auto kTimeOut = std::chrono::minutes(1);
  const fake::UsbController controller;
  fake::Drive pulled(fake::PartitionPath(fake::UsbPath(2)));
  pulled.AddFile(u"other.cap", Capsule());
  // Models a bus driver that does not notice the loss, so the handle alone cannot tell the tool
  // that the drive is gone.
  pulled.bus_keeps_handle = true;
  OpenTool();
  Press(Key::Enter, 2);
  Press(Key::Down);
  Press(Key::Enter);
  FinishAnimations();
  ASSERT_THAT(ScreenText(), HasSubstr("other.cap"));
  pulled.PullAfter(0);
  Press(Key::Enter);
  Answer("Do you want to read this file?");
  // The lost transfer runs into a time-out before the tool can report anything, hence the long
  // limit.
  RunUntil([&] { return ScreenText().find("Reading failed!") != std::string::npos; }, kTimeOut);
  Answer("Reading failed!");
  // A second timed-out transfer would double the user's wait, so the tool has to stop after the
  // first.
  EXPECT_EQ(pulled.timed_out_transfers, 1u);
  Press(Key::Escape);
  Answer("Do you want to leave KY Flash 3?");
  Wait(5s);

  InSetup(setupapp::EnterFlashUtility);
  FinishAnimations();
  Press(Key::Enter, 2);
  EXPECT_THAT(ScreenText(), HasSubstr("fs0:\\ [64 MB]"));
  EXPECT_THAT(ScreenText(), Not(HasSubstr("fs1:")));
  // The handle still carries its block protocol, so the drive was left out of the list for another
  // reason than a missing handle.
  EXPECT_TRUE(uefi::Get<EFI_BLOCK_IO_PROTOCOL>(pulled.handle()));
}

TEST_F(FlashTool, DownloadedImageGetsTheEncryptionNoticeToo) {
  StoreSetup(setup_field::kDriveEncryptionKeys, 1);
  OfferReleaseOnline();
  Press(Key::Enter);
  WaitForText("Important Notice!!!");
  Answer("Important Notice!!!");
  // The download's own message accompanies the update question, and Escape declines it.
  Answer("Download successfully!", Key::Escape);
  EXPECT_TRUE(outside.written.empty());
}

// A click made while the image downloads must not answer the question that follows.
TEST_F(FlashTool, ClickDuringTheDownloadDoesNotAnswerTheUpdateQuestion) {
  OfferReleaseOnline();
  Press(Key::Enter);
  WaitForText("Do you really want to update BIOS?");
  const ui::Point ok = CentreOf("Ok");
  Press(Key::Escape);

  // The download takes no time here, so the click waits in the service from before it.
  Click("Internet (Online)");
  WaitForText("new.zip");
  // The Enter starts the download, and the click already lies where the question will put its
  // "Ok".
  firmware.keyboard.Queue(Key::Enter);
  ClickAhead(ok);
  Wait(kBlocks * kBlockTime);
  FinishAnimations();
  EXPECT_TRUE(outside.written.empty());
  EXPECT_THAT(ScreenText(), HasSubstr("Do you really want to update BIOS?"));
}

TEST_F(FlashTool, MethodNeedsChoosingAndTheToolOpensWithoutDrives) {
  stick.Unplug();
  OpenTool();
  Click("via Internet");
  // Choosing another tile moves the choice and carries out neither; the page stays until "Next".
  Click("via Storage Devices(s)");
  EXPECT_TRUE(FindText("Next"));
  Click("Next");
  EXPECT_FALSE(FindText("Next"));
  EXPECT_TRUE(FindText("Internet (Offline)"));
}

// The tile with the focus is the one that looks chosen, and so the one that "Next" carries out.
TEST_F(FlashTool, NextCarriesOutTheFocusedMethod) {
  OpenTool();
  // Nothing was clicked before, so this takes the tile that has the focus on opening, the one for
  // storage devices.
  Click("Next");
  EXPECT_TRUE(FindText("Internet (Offline)"));

  Press(Key::Escape);
  Answer("Do you want to leave KY Flash 3?");
  InSetup(setupapp::EnterFlashUtility);
  FinishAnimations();
  Press(Key::Right);
  // Moving on to "Next" takes the focus off the tiles, but the choice made with Right must remain.
  Press(Key::Tab);
  EXPECT_EQ(FocusedText(), "Next");
  Press(Key::Enter);
  FinishAnimations();
  EXPECT_THAT(ScreenText(), HasSubstr("enables the network-related items"));
}

// The first press of a method button only chooses it, so a double click carries it out once.
TEST_F(FlashTool, ADoubleClickOnAMethodCarriesItOutOnce) {
  OpenTool();
  const ui::Point at = CentreOf("via Internet");
  ClickAhead(at);
  ClickAhead(at);
  FinishAnimations();
  EXPECT_THAT(ScreenText(), HasSubstr("enables the network-related items"));
  Press(Key::Escape);
  FinishAnimations();
  // A click carried out twice would leave a second notice under the first, or accept the first and
  // reset the machine.
  EXPECT_THAT(ScreenText(), Not(HasSubstr("enables the network-related items")));
  EXPECT_FALSE(firmware.WasReset());
}

// The capsule that the earlier boot stage left is written without a question, and its path is not recorded.
TEST_F(FlashTool, FlashUpdateBootWritesTheCapsuleWithoutAQuestion) {
  const ByteVector capsule = Capsule();
  board::PresentBootMode(BOOT_ON_FLASH_UPDATE, capsule);
  EnterSetup();
  Wait(kBlocks * kBlockTime);
  Answer("Update successfully! System will be reset!");
  EXPECT_EQ(outside.written, std::vector{UPDATE_CAPSULE_HEADER::kGuid});
  EXPECT_FALSE(firmware.variables.Find(u"VELKBIOSPath", kSetupGuid));
  Wait(5s);
  EXPECT_EQ(firmware.machine.reset, EfiResetCold);
}

TEST_F(FlashTool, FlashBootWithoutACapsuleSaysSoAndOffersTheTool) {
  // An empty capsule stands for a boot in flash mode that was given no image.
  board::PresentBootMode(BOOT_ON_FLASH_UPDATE, {});
  EnterSetup();
  Answer("Update failed!");
  EXPECT_TRUE(firmware.images.attempts.empty());
  EXPECT_TRUE(FindText("Internet (Offline)"));
  EXPECT_FALSE(firmware.machine.reset);
}

// Such a boot has no setup behind the tool, so leaving it is the way on.
TEST_F(FlashTool, RecoveryBootResetsOnLeavingAndNowhereElse) {
  board::PresentBootMode(BOOT_IN_RECOVERY_MODE, {});
  EnterSetup();
  FinishAnimations();
  // There is no choice of method here: the tool opens directly on its file page.
  EXPECT_FALSE(FindText("Next"));
  EXPECT_EQ(outside.checks, 0);
  Press(Key::Escape);
  Answer("Do you want to leave KY Flash 3?", Key::Escape);
  EXPECT_FALSE(firmware.machine.reset);
  EXPECT_TRUE(FindText("Internet (Offline)"));
  Press(Key::Escape);
  Answer("Do you want to leave KY Flash 3?");
  EXPECT_EQ(firmware.machine.reset, EfiResetCold);
}

// No setup stands behind the tool in such a boot, so its function keys must do nothing.
TEST_F(FlashTool, CapsuleThatFailsItsCheckIsNotWritten) {
  outside.check_result = 1;
  const ByteVector capsule = Capsule();
  board::PresentBootMode(BOOT_ON_FLASH_UPDATE, capsule);
  EnterSetup();
  Answer("Update failed!");
  EXPECT_EQ(outside.checks, 1);
  EXPECT_TRUE(outside.written.empty());

  // The whole screen is compared after every key, so a dialog or a change of page shows up as a
  // difference.
  const std::string page = ScreenText();
  for (int key = Key::F1; key <= Key::F11; ++key) {
    Press(static_cast<Key::Scan>(key));
    EXPECT_EQ(ScreenText(), page) << "F" << key - Key::F1 + 1;
  }
}

// Backups such as "x.cap.bak" stay in reach; the extension is matched in two spellings only.
TEST_F(FlashTool, TheFolderListsNamesWithACapExtensionAnywhere) {
  // The fixture's new.cap makes a fifth file. Mixed case, as in "y.Cap", is neither of the two
  // spellings.
  for (const char16_t* name : {u"x.cap.bak", u"y.Cap", u"z.CAP", u"w.txt"}) stick.AddFile(name, Capsule());
  OpenStick();
  const std::string listing = ScreenText();
  EXPECT_THAT(listing, HasSubstr("new.cap\n"));
  EXPECT_THAT(listing, HasSubstr("x.cap.bak\n"));
  EXPECT_THAT(listing, HasSubstr("z.CAP\n"));
  EXPECT_THAT(listing, Not(HasSubstr("y.Cap")));
  EXPECT_THAT(listing, Not(HasSubstr("w.txt")));
}

// The recorded path has a fixed size; a long name fills it to the last byte and no further.
TEST_F(FlashTool, ALongFileNameFillsTheRecordedPathWithoutATerminator) {
  constexpr size_t kRecordSize = 300, kNameLength = 160;
  // The full path has 5 + 164 = 169 characters, but the record holds 300 / 2 = 150, so the last 19
  // are dropped and no room is left for a terminator.
  const std::u16string name = std::u16string(kNameLength, u'a') + u".cap";
  stick.AddFile(name, Capsule());
  OpenStick();
  // The fixture added new.cap first, so the long name is the second entry.
  Press(Key::Down);
  outside.countdown = {0};
  BeginUpdate();
  ASSERT_TRUE(RunUntil(IsConsoleLocked));
  const auto* path = firmware.variables.Find(u"VELKBIOSPath", kSetupGuid);
  ASSERT_TRUE(path);
  const std::u16string full = u"fs0:\\" + name;
  EXPECT_EQ(path->data,
            ToVector(ElementBytes(std::u16string_view(full).substr(0, kRecordSize / sizeof(char16_t)))));
}

}  // namespace
