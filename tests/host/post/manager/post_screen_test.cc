#include "engine/strings/languages.h"
#include "post/manager/boot_graphics_table.h"
#include "post/manager/logo.h"
#include "tests/fake_firmware/acpi_tables.h"
#include "tests/host/post/manager/post_fixture.h"
#include "tests/support/peer_reading.h"
#include "tests/support/test_pictures.h"
#include "uefi/event.h"
#include "uefi/handles.h"
#include "uefi/platform/post_interface.h"
#include "uefi/platform/setup_layout.h"
#include "uefi/protocols/edid_active.h"
#include "uefi/protocols/hii_font.h"
#include "uefi/protocols/oem_badging.h"

namespace post {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

using Bgrt = EFI_ACPI_BOOT_GRAPHICS_RESOURCE_TABLE;

// The one boot graphics table that the operating system would find; it must never find two.
std::optional<Bgrt> OnlyBgrt(const fake::AcpiTables& acpi) {
  const auto tables = acpi.WithSignature("BGRT");
  EXPECT_LE(tables.size(), 1u);
  if (tables.empty()) return std::nullopt;
  return ByteReader(tables.front()).Read<Bgrt>();
}

// A table that the firmware installed before any driver ran.
ByteVector FirmwareTable(std::array<char, 4> signature, size_t size) {
  EFI_ACPI_DESCRIPTION_HEADER header = {.Signature = signature,
                                        .Length = static_cast<uint32_t>(size),
                                        .Revision = 1,
                                        .OemId = {'B', 'O', 'A', 'R', 'D', ' '}};
  ByteVector table = ByteWriter().Write(header).Zeros(size - sizeof(header)).Take();
  if (size >= sizeof(Bgrt)) table[offsetof(Bgrt, Status)] = Bgrt::kDisplayed;
  uint8_t sum = 0;
  for (const uint8_t byte : table) sum += byte;
  table[offsetof(EFI_ACPI_DESCRIPTION_HEADER, Checksum)] = -sum;
  return table;
}

class PostScreen : public PostTest {
 protected:
  bool AnythingDrawnInRows(size_t first, size_t end) const {
    const auto pixels = firmware.display.Pixels();
    const size_t width = firmware.display.width();
    return std::any_of(&pixels[first * width], &pixels[end * width],
                       [](uint32_t pixel) { return pixel != 0; });
  }

  // The sample processor's default ratio is 40.
  void SetBaseClockMhz(double mhz) {
    firmware.variables.Remove(kSetupName);
    ByteVector store(kOcSettingsSize);
    store[0] = store[212] = 1;
    uefi::StoreBytes(store, 59, BytesOf(static_cast<uint32_t>(mhz * 10'000)));
    firmware.variables.Set(kOcSettingsName, kOcSettingsGuid, store);
  }
};

TEST_F(PostScreen, PublishesTheLogoUntilTabLeavesIt) {
  fake::AcpiTables acpi;
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);
  EXPECT_EQ(PostManager().GetPostState(), POST_STATE::kLogoScreen);
  ASSERT_TRUE(OnlyBgrt(acpi));
  EXPECT_EQ(OnlyBgrt(acpi)->Status, 1);
  EXPECT_EQ(OnlyBgrt(acpi)->ImageOffsetX, (1024 - 409) / 2);
  EXPECT_EQ(OnlyBgrt(acpi)->ImageAddress[0], 'B');
  EXPECT_TRUE(AnythingDrawnInRows(768 - 60 - 19, 768 - 60));

  PostManager().ShowPostMessage(u"Memory is fine");
  firmware.keyboard.Queue(Key::Tab);
  Run([] { gBS->Stall(600'000); });
  EXPECT_EQ(PostManager().GetPostState(), POST_STATE::kTextScreen);
  EXPECT_THAT(ConsoleText(), HasSubstr("Memory is fine"));
  EXPECT_EQ(OnlyBgrt(acpi)->Status, 0);
  EXPECT_EQ(PostManager().ReturnToPostScreen(), EFI_UNSUPPORTED);
  EXPECT_EQ(PostManager().ShowQuietBootText(u"Hello", 0, 0, 0, 0xFFFFFF, 0), EFI_UNSUPPORTED);
  RemoveBgrt();
  EXPECT_FALSE(OnlyBgrt(acpi));
}

TEST_F(PostScreen, ALogoThatCannotBeDrawnLeavesThePromptAndPublishesNothing) {
  constexpr EFI_GUID kLogoFile = "7BB28B99-61BB-11D5-9A5D-0090273FC14D"_guid;
  constexpr size_t kBitsPerPixel = 28;
  ByteVector sixteen_bits = TestPicture("pattern_24.bmp");
  uefi::StoreBytes(sixteen_bits, kBitsPerPixel, BytesOf(uint16_t{16}));
  firmware.volume.RemoveSections(kLogoFile, EFI_SECTION_RAW);
  firmware.volume.AddSection(kLogoFile, EFI_SECTION_RAW, sixteen_bits);
  SetQuietBoot(2);
  fake::AcpiTables acpi;
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);
  EXPECT_EQ(PostManager().GetPostState(), POST_STATE::kLogoScreen);
  EXPECT_TRUE(AnythingDrawnInRows(768 - 60 - 19, 768 - 60));
  EXPECT_FALSE(OnlyBgrt(acpi));
}

// A badging driver that never says "no more": one that repeats its instance, and one that counts on for ever.
struct EndlessBadges : EFI_OEM_BADGING_PROTOCOL {
  explicit EndlessBadges(bool advances)
      : EFI_OEM_BADGING_PROTOCOL{uefi::Method<&EndlessBadges::Get>}, advances(advances) {
    uefi::InstallOnNewHandle<EFI_OEM_BADGING_PROTOCOL>(this);
  }
  EFI_STATUS Get(uint32_t* instance, uint32_t* format, uint8_t** file, size_t* size, uint32_t* placement,
                 size_t* x, size_t* y) {
    ++calls;
    if (calls > kGiveUp) return EFI_NOT_FOUND;
    if (advances) ++*instance;
    const ByteVector picture = TestPicture("pattern_24.bmp");
    *file = static_cast<uint8_t*>(uefi::Buffer::CopyOf(picture)->Release());
    *size = picture.size();
    *format = 0;
    *placement = 0;
    *x = *y = 0;
    return EFI_SUCCESS;
  }

  static constexpr size_t kGiveUp = 40;  // so that the test ends even when the driver asks for ever
  bool advances;
  size_t calls = 0;
};

TEST_F(PostScreen, ABadgingDriverThatNeverFailsIsAskedOnlyABoundedNumberOfTimes) {
  constexpr size_t kMostBadges = 16;
  EndlessBadges repeating(false);
  EndlessBadges counting(true);
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);
  EXPECT_EQ(PostManager().GetPostState(), POST_STATE::kLogoScreen);
  EXPECT_EQ(repeating.calls, 1);
  EXPECT_EQ(counting.calls, kMostBadges);
}

TEST_F(PostScreen, TheLogoReplacesTheFirmwaresTableAndNoOtherKind) {
  fake::AcpiTables acpi;
  acpi.Add(FirmwareTable({'S', 'S', 'D', 'T'}, sizeof(EFI_ACPI_DESCRIPTION_HEADER)));
  acpi.Add(FirmwareTable({'B', 'G', 'R', 'T'}, sizeof(Bgrt)));
  acpi.Add(FirmwareTable({'F', 'A', 'C', 'P'}, sizeof(EFI_ACPI_DESCRIPTION_HEADER)));
  acpi.endless_listing = true;
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);
  ASSERT_TRUE(OnlyBgrt(acpi));
  EXPECT_EQ(OnlyBgrt(acpi)->Header.OemId, (std::array{'T', 'A', 'L', 'M', 'O', 'R'}));
  EXPECT_EQ(acpi.size(), 3u);
}

TEST_F(PostScreen, TheTableSaysTheLogoIsGoneOnceTheScreenIsClearedForALoader) {
  fake::AcpiTables acpi;
  AddOption(1);
  PowerOn();
  ASSERT_TRUE(RunUntil([&acpi] { return OnlyBgrt(acpi).has_value(); }));
  EXPECT_EQ(OnlyBgrt(acpi)->Status, Bgrt::kDisplayed);
  ASSERT_TRUE(Boots());
  EXPECT_FALSE(AnythingDrawnInRows(0, 767));
  EXPECT_EQ(OnlyBgrt(acpi)->Status, 0);
}

TEST_F(PostScreen, WaitsForAGraphicsDeviceAndTellsThePlatformOnceThereIsInput) {
  int ready = 0;
  const auto listener = uefi::Event::InGroup(POST_CONSOLE_READY_GROUP, [&ready] { ++ready; });
  firmware.display.Unplug();
  firmware.keyboard.Unplug();
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);
  EXPECT_EQ(PostManager().GetPostState(), POST_STATE::kStarting);
  firmware.display.Plug();
  EXPECT_EQ(PostManager().GetPostState(), POST_STATE::kLogoScreen);
  EXPECT_EQ(ready, 0);
  firmware.keyboard.Plug();
  EXPECT_EQ(ready, 1);
  EXPECT_NE(gST->ConsoleInHandle, gST->ConsoleOutHandle);
}

TEST_F(PostScreen, ASecondEntryThatFailsLeavesTheFirstEntrysInterfacesWorking) {
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);
  const POST_STATE state = PostManager().GetPostState();
  firmware.handles.RemoveAll(EFI_HII_FONT_PROTOCOL::kGuid);
  EXPECT_EQ(StartDriver(), EFI_NOT_FOUND);
  EXPECT_EQ(PostManager().GetPostState(), state);
}

// A screen of no device, such as a remote console's, that has a mode but shows nothing drawn on it.
struct DevicelessScreen : EFI_GRAPHICS_OUTPUT_PROTOCOL {
  DevicelessScreen()
      : EFI_GRAPHICS_OUTPUT_PROTOCOL{uefi::Method<&DevicelessScreen::Query>,
                                     uefi::Method<&DevicelessScreen::Select>,
                                     uefi::Method<&DevicelessScreen::Draw>, &mode} {
    uefi::InstallOnNewHandle<EFI_GRAPHICS_OUTPUT_PROTOCOL>(this);
  }
  EFI_STATUS Query(uint32_t, size_t* size, EFI_GRAPHICS_OUTPUT_MODE_INFORMATION** answer) {
    *size = sizeof(info);
    *answer = reinterpret_cast<EFI_GRAPHICS_OUTPUT_MODE_INFORMATION*>(
        uefi::Buffer::CopyOf(BytesOf(info))->Release());
    return EFI_SUCCESS;
  }
  EFI_STATUS Select(uint32_t) { return EFI_SUCCESS; }
  EFI_STATUS Draw(EFI_GRAPHICS_OUTPUT_BLT_PIXEL*, EFI_GRAPHICS_OUTPUT_BLT_OPERATION, size_t, size_t, size_t,
                  size_t, size_t, size_t, size_t) {
    ++draws;
    return EFI_SUCCESS;
  }

  EFI_GRAPHICS_OUTPUT_MODE_INFORMATION info = {
      .HorizontalResolution = 800, .VerticalResolution = 600, .PixelsPerScanLine = 800};
  EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE mode = {.MaxMode = 1, .Info = &info, .SizeOfInfo = sizeof(info)};
  size_t draws = 0;
};

TEST_F(PostScreen, TheLogoGoesToADisplayAndNotToAScreenOfNoDevice) {
  firmware.display.Unplug();
  DevicelessScreen remote;
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);
  EXPECT_EQ(PostManager().GetPostState(), POST_STATE::kStarting);
  firmware.display.Plug();
  EXPECT_EQ(PostManager().GetPostState(), POST_STATE::kLogoScreen);
  EXPECT_TRUE(AnythingDrawnInRows(768 - 60 - 19, 768 - 60));
  EXPECT_EQ(remote.draws, 0u);
}

TEST_F(PostScreen, ChoosesTheModeThatSuitsTheMonitor) {
  std::array<uint8_t, 128> edid{};
  EFI_EDID_ACTIVE_PROTOCOL monitor = {edid.size(), edid.data()};
  firmware.handles.Add<EFI_EDID_ACTIVE_PROTOCOL>(&monitor, firmware.display.handle());
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);
  firmware.display.SetModes({{640, 480}, {1024, 768}, {2560, 1440}, {1280, 720}});
  const struct {
    uint16_t width, height, chosen_width;
  } cases[] = {{2560, 1440, 2560}, {1920, 1080, 1280}, {1280, 1024, 1024}, {0, 0, 1024}};
  for (const auto [width, height, chosen_width] : cases) {
    edid[24] = 2;
    edid[56] = width;
    edid[58] = width >> 8 << 4;
    edid[59] = height;
    edid[61] = height >> 8 << 4;
    SetNativeGraphicsMode();
    EXPECT_EQ(firmware.display.width(), chosen_width) << width;
  }
}

TEST_F(PostScreen, ShowsNoNoticeBelowOnePercent) {
  SetBaseClockMhz(100.9);
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);
  EXPECT_FALSE(AnythingDrawnInRows(430, 460));
}

TEST_F(PostScreen, ShowsANoticeEvenBeyondTwoDigits) {
  SetBaseClockMhz(250);
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);
  EXPECT_TRUE(AnythingDrawnInRows(430, 460));
}

TEST_F(PostScreen, TheProgressBarMovesInWholeSteps) {
  firmware.display.Unplug();
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);
  auto& manager = PostManager();
  EXPECT_EQ(manager.AdvanceProgressBar(), EFI_UNSUPPORTED);
  EXPECT_EQ(manager.StartProgressBar(0, 0, 100, 20, 0), EFI_INVALID_PARAMETER);
  ASSERT_EQ(manager.StartProgressBar(0, 0, 100, 20, 3), EFI_SUCCESS);
  firmware.display.Plug();
  manager.AdvanceProgressBar();
  EXPECT_EQ(firmware.display.Pixel(65, 10), 0xC0C0C0);
  EXPECT_EQ(firmware.display.Pixel(66, 10), 0);
  EXPECT_EQ(firmware.display.Pixel(98, 10), 0xC0C0C0);
  EXPECT_EQ(firmware.display.Pixel(99, 10), 0);
}

// Another driver's message is split into lines in place; what it passed must come back as it was.
TEST_F(PostScreen, MessagesKeepTheCallersTextAndTheCursorStaysOnTheScreen) {
  SetQuietBoot(0);
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);
  auto& manager = PostManager();
  char16_t lines[] = u"first\r\nsecond\nthird\rTHI";
  EXPECT_EQ(manager.ShowPostMessage(lines), EFI_SUCCESS);
  EXPECT_EQ(std::u16string(lines), u"first\r\nsecond\nthird\rTHI");
  EXPECT_TRUE(firmware.text.Shows(u"second"));
  EXPECT_TRUE(firmware.text.Shows(u"THIrd"));

  const auto before = firmware.text.transcript;
  EXPECT_EQ(manager.ShowPostMessageEx(lines, 2), EFI_UNSUPPORTED);
  EXPECT_EQ(firmware.text.transcript, before);

  // The console has 80 x 25 cells.
  EXPECT_EQ(manager.SetPostCursor(80, 0), EFI_UNSUPPORTED);
  EXPECT_EQ(manager.SetPostCursor(0, 25), EFI_UNSUPPORTED);
  ASSERT_EQ(manager.SetPostCursor(79, 24), EFI_SUCCESS);
  std::u16string long_line(200, u'x');
  EXPECT_EQ(manager.ShowPostMessageEx(long_line.data(), 1), EFI_SUCCESS);
  size_t column = 0, row = 0;
  EXPECT_EQ(manager.GetPostCursor(nullptr, &row), EFI_INVALID_PARAMETER);
  ASSERT_EQ(manager.GetPostCursor(&column, &row), EFI_SUCCESS);
  EXPECT_LT(column, 80u);
  EXPECT_LT(row, 25u);
}

// Drivers write over the logo when they like; once setup has covered it, there is no logo to write on.
TEST_F(PostScreen, TextForTheLogoIsNotDrawnOverSetup) {
  PowerOn();
  Press(Key::F2);
  ASSERT_TRUE(EntersSetup());
  Wait(2s);
  const auto setup_screen = firmware.display.Pixels();
  EXPECT_EQ(PostManager().ShowQuietBootText(u"RAID ready", 0, 0, 0, 0xFFFFFF, 0), EFI_UNSUPPORTED);
  EXPECT_EQ(PostManager().ReturnToPostScreen(), EFI_UNSUPPORTED);
  EXPECT_TRUE(firmware.display.Pixels() == setup_screen);
}

TEST_F(PostScreen, HandsItsBoxesAndItsStateToAnOverride) {
  using Override = POST_UI_OVERRIDE_PROTOCOL;
  static std::vector<uint32_t> shared;
  static Override::LANGUAGE** languages = nullptr;
  static size_t* language_count = nullptr;
  Override ui{};
  ui.Attach = [](EFI_HANDLE, EFI_SYSTEM_TABLE*) EFIAPI {};
  ui.ShareState = [](Override::SharedState index, BOOLEAN, void* first, void* second) EFIAPI {
    shared.push_back(index);
    if (index == Override::kPostState) *static_cast<POST_STATE*>(second) = POST_STATE::kHandshake;
    if (index == Override::kLanguages) {
      languages = static_cast<Override::LANGUAGE**>(first);
      language_count = static_cast<size_t*>(second);
    }
    return EFI_SUCCESS;
  };
  ui.ShowPostMessageBox = [](const char16_t*, const char16_t*, uint8_t, uint8_t*)
                              EFIAPI { return EFI_TIMEOUT; };
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);
  EXPECT_EQ(PostManager().ShowPostMenu(nullptr, 0, 0, nullptr, 0, nullptr), EFI_NOT_READY);
  uefi::InstallOnNewHandle(&ui);
  EXPECT_EQ(PostManager().ShowPostMessageBox(u"Title", u"Text", 1, nullptr), EFI_TIMEOUT);
  EXPECT_THAT(shared, ElementsAre(0, 3, 4, 5, 6, 7, 8, 9, 12, 13));
  EXPECT_EQ(PostManager().GetPostState(), POST_STATE::kHandshake);

  // The engine builds its language list anew before a boot; what the override was shown stays readable.
  ASSERT_EQ(*language_count, engine::LanguageList().size());
  engine::InitLanguageList();
  for (size_t i = 0; i < *language_count; ++i) {
    EXPECT_EQ((*languages)[i].code, engine::LanguageList()[i].code);
    EXPECT_EQ((*languages)[i].name, engine::LanguageList()[i].name);
    // As a driver written in C reads them: 32-byte records of three texts and a string id.
    EXPECT_EQ(ReadAt<const char*>(*languages, 32 * i), engine::LanguageList()[i].code);
    EXPECT_EQ(ReadAt<const char16_t*>(*languages, 32 * i + 16), engine::LanguageList()[i].name);
    EXPECT_EQ(ReadAt<EFI_STRING_ID>(*languages, 32 * i + 24), (*languages)[i].name_token);
  }
}

}  // namespace
}  // namespace post
