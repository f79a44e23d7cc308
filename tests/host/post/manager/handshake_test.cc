#include "engine/core/hooks.h"
#include "engine/data/model.h"
#include "post/boot/option_list.h"
#include "post/manager/boot_flow.h"
#include "post/manager/boot_popup.h"
#include "tests/host/post/manager/post_fixture.h"
#include "uefi/handles.h"
#include "uefi/platform/post_interface.h"

namespace post {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

using Handshake = PostTest;

TEST_F(Handshake, WaitsTenSecondsWithoutATimeoutAndStoresThat) {
  firmware.variables.Remove(u"SetupTimeout");
  AddOption(1);
  PowerOn();
  Wait(9900ms);
  EXPECT_FALSE(booted);
  EXPECT_TRUE(Boots(500ms));
  EXPECT_THAT(firmware.Variable(u"SetupTimeout"), ElementsAre(10, 0));
}

TEST_F(Handshake, OnlyTheSetupKeysWithoutModifiersAskForSetup) {
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);
  auto& post = *uefi::Locate<POST_INTERFACE_PROTOCOL>();
  const struct {
    Key key;
    bool setup;
    uint32_t flow;
  } cases[] = {{Key::Delete, true, 0}, {Key::F2, true, 0},
               {u'.', true, 0},        {Key(Key::Delete).Control(), false, 0},
               {Key::F1, false, 0},    {Key::F8, false, kBootFlowBootPopup}};
  for (const auto& [key, setup, flow] : cases) {
    engine::SetEnterSetupRequested(false);
    firmware.keyboard.Queue(key);
    BOOLEAN enter_setup = false;
    uint32_t boot_flow = 0;
    EXPECT_EQ(post.GetPostKeyRequest(&enter_setup, &boot_flow), setup || flow ? EFI_SUCCESS : EFI_NOT_READY);
    EXPECT_EQ(enter_setup, setup);
    EXPECT_EQ(boot_flow, flow);
  }
}

TEST_F(Handshake, AnEndlessWaitEndsWithAKey) {
  SetTimeout(0xFFFF);
  AddOption(1);
  PowerOn();
  Wait(30s);
  firmware.keyboard.Queue(Key::F2);
  EXPECT_TRUE(EntersSetup());
  EXPECT_EQ(PostManager().ShowPostMessage(u"Too late"), EFI_UNSUPPORTED);
}

// A keyboard driver whose queue never runs dry, as a stuck key or a broken controller can make it.
TEST_F(Handshake, AKeyboardThatNeverRunsDryHoldsNoBoot) {
  AddOption(1);
  PowerOn();
  firmware.keyboard.stuck = Key(u'a');
  EXPECT_TRUE(Boots());
}

TEST_F(Handshake, TriesBootNextThenTheOrderUpToAnInactiveOptionThenSetup) {
  AddOption(1, Loader::kFails);
  AddOption(2, Loader::kFails);
  AddOption(3, Loader::kRuns, 0);
  SetGlobal(u"BootNext", BytesOf(uint16_t{2}));
  PowerOn();
  EXPECT_TRUE(EntersSetup());
  EXPECT_THAT(started, ElementsAre(2, 1, 2));
  EXPECT_THAT(firmware.Variable(u"BootNext"), IsEmpty());
  EXPECT_EQ(firmware.handles.TimesInstalled(kAfterFirstBootOptionGuid), 1);
}

TEST_F(Handshake, TheBootGoesOnAfterAHotKeysLoaderWasUnsupported) {
  AddOption(1);
  AddOption(2, Loader::kFails);
  loader_error = EFI_UNSUPPORTED;
  const ByteVector option = firmware.Variable(u"Boot0002");
  uint32_t crc = 0;
  gBS->CalculateCrc32(option.data(), option.size(), &crc);
  constexpr uint32_t kOneKey = 1 << 30;
  SetGlobal(u"Key0002", ByteWriter().U32(kOneKey).U32(crc).U16(2).U16(SCAN_F1).U16(0).bytes());
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);
  firmware.keyboard.Queue(Key::F1);
  PowerOn();
  EXPECT_TRUE(Boots());
  EXPECT_THAT(started, ElementsAre(2, 1));
}

// Left in place, a malformed one would stay for every boot to come.
class MalformedBootNext : public PostTest, public testing::WithParamInterface<size_t> {};

TEST_P(MalformedBootNext, IsDeletedAndNotBooted) {
  AddOption(1);
  AddOption(2);
  SetGlobal(u"BootNext", ByteVector(GetParam(), 2));
  PowerOn();
  ASSERT_TRUE(Boots());
  EXPECT_THAT(started, ElementsAre(1));
  EXPECT_FALSE(firmware.variables.Find(u"BootNext"));
}

INSTANTIATE_TEST_SUITE_P(OfEachWrongSize, MalformedBootNext, testing::Values(1, 3, 4));

TEST_F(Handshake, HonoursTheOperatingSystemEvenWhenItCannotAnnounceSupport) {
  AddOption(1);
  SetGlobal(u"OsIndications", BytesOf(uint64_t{0x5}));
  firmware.variables.FailWrites(u"OsIndicationsSupported", EFI_WRITE_PROTECTED);
  PowerOn();
  ASSERT_TRUE(EntersSetup());
  EXPECT_EQ(firmware.Variable(u"OsIndications"), ToVector(BytesOf(uint64_t{0x4})));
  Wait(1s);
  EXPECT_EQ(engine::GetPageRecord(FindRequestedStartPage().value())->form_id, 10003);
}

TEST_F(Handshake, AFastBootReadsOneOptionAndReturnsWhenThatFails) {
  SetTimeout(100);
  SetBootFlow(kBootFlowFastBoot);
  AddOption(1, Loader::kFails);
  AddOption(2);
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);
  ASSERT_TRUE(Run([] { PostManager().BootFlowHandshake(); }, 5s));
  EXPECT_THAT(started, testing::Not(testing::Contains(2)));
  EXPECT_EQ(ReadStoredBootFlow(), 0);
}

TEST_F(Handshake, ASetupKeyCallsOffAFastBootAndCountsForTheNextCall) {
  SetBootFlow(kBootFlowFastBoot);
  AddOption(1);
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);
  firmware.keyboard.Queue(Key::Delete);
  ASSERT_TRUE(Run([] { EXPECT_EQ(PostManager().BootFlowHandshake(), EFI_UNSUPPORTED); }));
  PowerOn();
  EXPECT_TRUE(EntersSetup());
}

TEST_F(Handshake, TheTpmsFlowWinsAndCanKeepSetupAway) {
  SetQuietBoot(0);
  firmware.variables.Remove(u"BootOrder");
  SetBootFlow(kBootFlowBootPopup);
  firmware.variables.Set(u"TPMBootFlow", "B6460A49-0AC1-484F-AE58-F16EB239DB3D"_guid, {5, 0, 0, 0});
  PowerOn();
  Wait(100ms);
  EXPECT_THAT(ConsoleText(), HasSubstr("No option to boot to."));
  EXPECT_FALSE(engine::State().InSetup);
}

TEST_F(Handshake, TheAnswerToANoticeCanAskForSetup) {
  static POST_NOTICE_PROTOCOL notices;
  notices.Collect = []() EFIAPI {
    notices.has_notices = 1;
    return EFI_SUCCESS;
  };
  notices.ShowAndAsk = [](uint8_t*) EFIAPI { return POST_NOTICE_PROTOCOL::kSetupWanted; };
  POST_NOTICE_CHECK_PROTOCOL check = {[](POST_NOTICE_PROTOCOL*) EFIAPI { return EFI_SUCCESS; }};
  uefi::InstallOnNewHandle(&notices);
  uefi::InstallOnNewHandle(&check);
  firmware.variables.Set(u"CMOSfailflag", "C89DC9C7-5105-472C-A743-B1621E142B41"_guid, {1, 1});
  AddOption(1);
  PowerOn();
  EXPECT_TRUE(EntersSetup());
  EXPECT_THAT(firmware.Variable(u"CMOSfailflag"), ElementsAre(1, 0));
}

TEST_F(Handshake, ThePopupBootsTheChosenEntryAndThenTheOtherEnabledOnes) {
  for (const uint16_t number : {1, 2, 3}) AddOption(number, Loader::kFails);
  AddOption(4, Loader::kFails, 0);
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);
  ScanLoadOptions();
  ASSERT_EQ(InitBootDevicePopup(), EFI_SUCCESS);
  EXPECT_THAT(PostPass::Current().boot_popup_items,
              ElementsAre(u"Boot0001", u"Boot0002", u"Boot0003", u"Boot0004"));
  PostPass::Current().boot_popup_choice = 1;
  Run([] { engine::CallHook(engine::HOOK_BOOT_POPUP_CHOICE); });
  EXPECT_THAT(started, ElementsAre(2, 1, 3));
  EXPECT_THAT(firmware.Variable(u"BbsPopupCalled"), ElementsAre(0xAA, 0x55, 0xAA, 0x55));
}

// The count is published for other components; that it cannot be read back does not make entries go.
TEST_F(Handshake, ThePopupOffersAndTriesEveryEntryWhenItsCountCannotBeReadBack) {
  for (const uint16_t number : {1, 2, 3}) AddOption(number, Loader::kFails);
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);
  ScanLoadOptions();
  firmware.variables.Remove(u"BootNowCount");
  firmware.variables.FailWrites(u"BootNowCount", EFI_OUT_OF_RESOURCES);
  ASSERT_EQ(InitBootDevicePopup(), EFI_SUCCESS);
  EXPECT_THAT(PostPass::Current().boot_popup_items, ElementsAre(u"Boot0001", u"Boot0002", u"Boot0003"));
  PostPass::Current().boot_popup_choice = 2;
  Run([] { engine::CallHook(engine::HOOK_BOOT_POPUP_CHOICE); });
  EXPECT_THAT(started, ElementsAre(3, 1, 2));
}

// The stock PS/2 driver cannot start while a key with a two-byte code repeats, and Delete is one: held from
// power-on, it leaves POST a keyboard without its driver, which hears no key.
class DeleteHeldFromPowerOn : public PostTest, public testing::WithParamInterface<fake::Duration> {};

TEST_P(DeleteHeldFromPowerOn, OpensSetupWhenItIsStruckAgainAfterItWasLetGo) {
  AddOption(1);
  firmware.keyboard.LoseDriver();
  firmware.keyboard.held = Key::Delete;
  PowerOn();
  Wait(GetParam());
  firmware.keyboard.held.reset();
  Wait(500ms);
  firmware.keyboard.Queue(Key::Delete);
  EXPECT_TRUE(EntersSetup());
}

INSTANTIATE_TEST_SUITE_P(LetGoAtOnceOrLongAfterTheWaitEnded, DeleteHeldFromPowerOn, testing::Values(0s, 12s));

// While its key is held, a keyboard without its driver holds the boot, for a bounded time; a keyboard that is
// not there holds nothing.
struct KeyboardWithoutDriver {
  const char* name;
  std::optional<fake::Duration> let_go;
  bool missing;
  fake::Duration no_boot_before;
  fake::Duration boots_by;
};

class HeldKeyboard : public PostTest, public testing::WithParamInterface<KeyboardWithoutDriver> {};

TEST_P(HeldKeyboard, HoldsTheBootOnlyWhileItsDriverCanStart) {
  const auto& [_, let_go, missing, no_boot_before, boots_by] = GetParam();
  AddOption(1);
  firmware.keyboard.LoseDriver();
  firmware.keyboard.held = Key::Delete;
  firmware.keyboard.missing = missing;
  PowerOn();
  if (let_go) {
    Wait(*let_go);
    firmware.keyboard.held.reset();
  }
  Wait(no_boot_before - firmware.processor.now());
  EXPECT_FALSE(booted);
  EXPECT_TRUE(Boots(boots_by - firmware.processor.now()));
  EXPECT_EQ(firmware.keyboard.has_driver(), let_go && !missing);
  if (missing) {
    EXPECT_EQ(std::ranges::count(firmware.handles.connected, firmware.keyboard.device()), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldKeyboard,
                         testing::Values(KeyboardWithoutDriver{"LetGo", 12s, false, 12s, 17s},
                                         KeyboardWithoutDriver{"HeldForGood", std::nullopt, false, 25s, 40s},
                                         KeyboardWithoutDriver{"Missing", std::nullopt, true, 900ms, 2s}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace post
