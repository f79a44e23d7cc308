/*
 * Runs whole Setup sessions against the fake firmware and checks what they leave behind: the kind
 * of reset, the stored values, the options booted and the post manager's operations. A session
 * starts through power-on and a key, through the fixture, or through SendForm for a card's form
 * set. Whatever is restored on leaving can be checked only after the session has run to its end.
 * Fake boot images record their names in one string and can run a hook of the test while they are
 * loaded.
 */
#include <gmock/gmock.h>

#include "board/forms/fields.h"
#include "engine/browser/form_browser.h"
#include "engine/browser/setup_entry.h"
#include "engine/core/driver_instance.h"
#include "post/boot/load_option.h"
#include "tests/fake_firmware/acpi_tables.h"
#include "tests/support/boot_fixture.h"
#include "tests/support/form_driver.h"
#include "tests/support/setup_fixture.h"
#include "uefi/handles.h"
#include "uefi/platform/boot_flow.h"
#include "uefi/platform/oc_platform.h"
#include "uefi/platform/picture_resource.h"
#include "uefi/protocols/form_browser2.h"
#include "uefi/protocols/hii_database.h"
#include "ui/core/application.h"
#include "ui/core/screen.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// The argument types are deduced from the pointer it is assigned to, so it can replace a firmware
// service of any signature that returns a status.
template <typename... Args>
EFI_STATUS EFIAPI OutOfResources(Args...) {
  return EFI_OUT_OF_RESOURCES;
}

class Session : public SetupTest {
 protected:
  // Three options that come back at once; the second is disabled.
  void AddBootOptions() {
    InstallBoard();
    // Each image appends its name to booted and returns, which hands control back to whatever
    // launched it; on_boot runs before that, as code of the loader would.
    const auto add = [this](const char16_t* variable, const char16_t* name, uint32_t attributes) {
      firmware.variables.Set(variable, EFI_GLOBAL_VARIABLE,
                             LoadOptionBytes(name, FilePath(name).bytes(), attributes));
      firmware.images.Add({.path = FilePath(name), .main = [this, name](EFI_HANDLE) {
                             booted += name;
                             if (on_boot) on_boot();
                             return EFI_SUCCESS;
                           }});
    };
    add(u"Boot0010", u"Alpha", post::LOAD_OPTION_ACTIVE);
    add(u"Boot0011", u"Beta", 0);
    add(u"Boot0012", u"Gamma", post::LOAD_OPTION_ACTIVE);
    // Little-endian 16-bit numbers: 0x0010, 0x0011, 0x0012, in the order Alpha, Beta, Gamma.
    firmware.variables.Set(u"BootOrder", EFI_GLOBAL_VARIABLE, {0x10, 0, 0x11, 0, 0x12, 0});
  }

  // Stops the main loop directly, so no question about unsaved changes has to be answered.
  void LeaveSetup() {
    InSetup([] { ui::GetUiApplication().ExitMainLoop(); });
  }

  // An add-in card's form set of one switch.
  static board::FormBuilder CardForms() {
    constexpr EFI_GUID kGuid = "11111111-2222-3333-4444-555555555555"_guid;
    board::FormBuilder forms({.guid = kGuid, .title = u"Card"});
    const board::Store store = forms.BufferStore(kGuid, "Store", 1);
    forms.Form(1, u"Card", [&] { forms.CheckBox({.prompt = u"Card Switch", .storage = store.At(0)}); });
    return forms;
  }

  std::u16string booted;
  std::function<void()> on_boot;
};

TEST_F(Session, SavedChangeSurvivesTheReset) {
  EnterAdvancedSetup();
  Choose("Boot", "Fast Boot", "Disabled");
  Press(Key::F10);
  EXPECT_THAT(ScreenText(), HasSubstr("Fast Boot [Enabled]->[Disabled]"));
  Press(Key::Enter);
  RunUntilFinished();
  EXPECT_EQ(firmware.machine.reset, EfiResetWarm);
  EXPECT_EQ(StoredSetup(setup_field::kFastBoot), 0);
}

TEST_F(Session, AResetPolicyMakesTheResetCold) {
  RESET_POLICY_PROTOCOL policy;
  firmware.handles.Add(RESET_POLICY_PROTOCOL::kGuid, &policy);
  InstallBoard();
  // Without the overclocking protocol nothing can say that a warm reset suffices, so the pending
  // reset is cold.
  firmware.handles.RemoveAll(OC_PLATFORM_PROTOCOL::kGuid);
  firmware.handles.RemoveAll(PICTURE_RESOURCE_PROTOCOL::kGuid);
  EnterSetup();
  engine::SetResetRequired(true);
  LeaveSetup();
  EXPECT_EQ(firmware.machine.reset, EfiResetCold);
}

TEST_F(Session, AResetPolicyYieldsToAWarmResetThatSuffices) {
  RESET_POLICY_PROTOCOL policy;
  firmware.handles.Add(RESET_POLICY_PROTOCOL::kGuid, &policy);
  InstallBoard();
  auto* overclocking = uefi::Locate<OC_PLATFORM_PROTOCOL>();
  ASSERT_TRUE(overclocking);
  overclocking->SetItem(overclocking, OC_PLATFORM_PROTOCOL::kWarmResetSuffices, 1);
  EnterSetup();
  engine::SetResetRequired(true);
  LeaveSetup();
  EXPECT_EQ(firmware.machine.reset, EfiResetWarm);
  // Starts at 1 so that a GetItem that wrote nothing would fail the check as well.
  uint8_t suffices = 1;
  overclocking->GetItem(overclocking, OC_PLATFORM_PROTOCOL::kWarmResetSuffices, &suffices);
  EXPECT_EQ(suffices, 0) << "the next reset is cold again";
}

// A pointer service that ignores the range that it was given reports positions off the screen.
TEST_F(Session, APointerOffTheScreenIsHarmless) {
  EnterSetup();
  FinishAnimations();
  // The last point is one past the bottom right pixel, 1023, 767, of a 1024 by 768 screen.
  for (const ui::Point at : {ui::Point{5000, 5000}, ui::Point{-1, -1}, ui::Point{1024, 768}}) {
    Click(at);
    Wheel(1);
  }
  FinishAnimations();
  EXPECT_TRUE(engine::State().InSetup);
}

TEST_F(Session, EachSessionStartsCleanAndGivesThePostBoxesBack) {
  fake::FormDriver card(firmware, CardForms(), {0});
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);
  const POST_MANAGER_PROTOCOL before = PostManager();

  // The first round leaves its marks on purpose: the saved flag, an unsaved Enabled and an open
  // help box. The second makes the same checks and would meet them if they were carried over.
  for (int session = 0; session < 2; ++session) {
    Start([&] {
      engine::FormBrowser().SendForm(&engine::FormBrowser(), &card.hii_handle, 1, nullptr, 0, nullptr,
                                     nullptr);
    });
    FinishAnimations();
    EXPECT_NE(PostManager().ShowPostMessageBox, before.ShowPostMessageBox);
    EXPECT_THAT(ScreenText(), Not(HasSubstr("General Help")));
    EXPECT_EQ(ValueOf("Card Switch"), "Disabled");
    EXPECT_FALSE(engine::State().ValuesSavedInSession);
    engine::SetValuesSavedInSession(true);
    Choose("Card Switch", "Enabled");
    Press(Key::F1);
    LeaveSetup();
    ASSERT_TRUE(RunUntilFinished());
    // Byte for byte, so every operation must be back, not just the one checked above.
    EXPECT_EQ(std::memcmp(&PostManager(), &before, sizeof(before)), 0);
  }
}

TEST_F(Session, ThePostBoxesComeBackEvenWhenTheUpdateFlagCannotBeRead) {
  fake::FormDriver card(firmware, CardForms(), {0});
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);
  const POST_MANAGER_PROTOCOL before = PostManager();
  // An absent variable and a failing read are different statuses, and neither may cut short the
  // restoring.
  for (const EFI_STATUS status : {EFI_NOT_FOUND, EFI_DEVICE_ERROR}) {
    firmware.variables.FailReads(u"EnterKyUpdate", status);
    Start([&] {
      engine::FormBrowser().SendForm(&engine::FormBrowser(), &card.hii_handle, 1, nullptr, 0, nullptr,
                                     nullptr);
    });
    FinishAnimations();
    LeaveSetup();
    ASSERT_TRUE(RunUntilFinished());
    EXPECT_EQ(std::memcmp(&PostManager(), &before, sizeof(before)), 0);
  }
}

EFI_STATUS EFIAPI PeersMessage(const char16_t*) { return EFI_SUCCESS; }

TEST_F(Session, AnOperationThatAnotherDriverReplacedDuringSetupStaysReplaced) {
  fake::FormDriver card(firmware, CardForms(), {0});
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);
  Start([&] {
    engine::FormBrowser().SendForm(&engine::FormBrowser(), &card.hii_handle, 1, nullptr, 0, nullptr, nullptr);
  });
  FinishAnimations();
  // Assigned while the session runs, as another driver would do it. Copying the whole saved table
  // back on leaving would lose this one.
  PostManager().ShowPostMessage = PeersMessage;
  LeaveSetup();
  ASSERT_TRUE(RunUntilFinished());
  EXPECT_EQ(PostManager().ShowPostMessage, &PeersMessage);
}

TEST_F(Session, SendFormOfAFormSetThatNoHandleCarriesShowsNothing) {
  constexpr EFI_GUID kElsewhere = "99999999-2222-3333-4444-555555555555"_guid;
  fake::FormDriver card(firmware, CardForms(), {0});
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);

  std::optional<EFI_STATUS> status;
  Start([&] {
    // The card's handle is valid but carries another form set. The call must fail without leaving
    // a screen open, and the optional tells a returned status from a call that never came back.
    status = engine::FormBrowser().SendForm(&engine::FormBrowser(), &card.hii_handle, 1, &kElsewhere, 0,
                                            nullptr, nullptr);
  });
  ASSERT_TRUE(RunUntilFinished());
  EXPECT_EQ(status, EFI_NOT_FOUND);
  EXPECT_FALSE(ui::GetUiScreen().IsOpen());
}

TEST_F(Session, AFailedParseEndsTheSession) {
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);
  const POST_MANAGER_PROTOCOL before = PostManager();
  // Replaced after the driver has started, so that only the session meets the failure.
  engine::Handles().hii_database->RegisterPackageNotify = OutOfResources;
  Start([] { engine::EnterSetup(); });
  ASSERT_TRUE(RunUntilFinished());
  EXPECT_FALSE(firmware.WasReset());
  EXPECT_EQ(std::memcmp(&PostManager(), &before, sizeof(before)), 0);
}

TEST_F(Session, AHandshakeFromWithinSetupReturnsWithoutBooting) {
  AddBootOptions();
  PowerOn();
  Press(Key::Delete);
  FinishAnimations();
  std::optional<EFI_STATUS> nested;
  InSetup([&] {
    // Does not return while Setup waits for the user: nested is still empty after the animations
    // and gets its status only once F10 and Ok end the session. The two checks after it run then,
    // with the screen still open and nothing booted.
    nested = PostManager().BootFlowHandshake();
    EXPECT_EQ(booted, u"");
    EXPECT_TRUE(ui::GetUiScreen().IsOpen());
  });
  FinishAnimations();
  EXPECT_FALSE(nested);
  Press(Key::F10);
  Click("Ok");
  RunUntilFinished();
  EXPECT_EQ(nested, EFI_SUCCESS);
  EXPECT_TRUE(firmware.WasReset());
}

TEST_F(Session, TheBootOrderRowsSwapAndLoseADeletedOption) {
  AddBootOptions();
  EnterAdvancedSetup();
  // The rows start as Alpha, Gamma, Disabled, as Beta is not active. Choosing Gamma for the first
  // swaps it with Alpha instead of listing it twice.
  Choose("Boot", "Boot Option #1", "Gamma");
  EXPECT_EQ(ValueOf("Boot Option #2"), "Alpha");
  EXPECT_EQ(ValueOf("Boot Option #3"), "Disabled");

  Open("Delete Boot Option");
  Choose("Delete Boot Option", "Gamma");
  Press(Key::Enter);  // It is acknowledged.
  EXPECT_EQ(ValueOf("Delete Boot Option"), "Select one to delete");
  Press(Key::Escape);
  FinishAnimations();
  EXPECT_EQ(ValueOf("Boot Option #1"), "Alpha");
  EXPECT_FALSE(FindText("Gamma"));

  // F2 brings back the earlier values, and with them the option just deleted: Alpha, Gamma,
  // Disabled once more.
  Press(Key::F2);
  Press(Key::Left);  // from "Cancel"
  Press(Key::Enter);
  EXPECT_EQ(ValueOf("Boot Option #2"), "Gamma");
  EXPECT_EQ(ValueOf("Boot Option #3"), "Disabled");
}

TEST_F(Session, ABootOverrideLaunchesUnlessAResetIsPending) {
  AddBootOptions();
  EnterAdvancedSetup();
  OpenTab("Boot");
  Open("Gamma");
  EXPECT_EQ(booted, u"Gamma");
  EXPECT_EQ(FocusedText(), "Gamma");

  // From here an override would skip a reset that is due, so Setup asks first; booted still holds
  // only Gamma.
  engine::SetResetRequired(true);
  Open("Alpha");
  EXPECT_THAT(ScreenText(), HasSubstr("Save configuration and reset?"));
  EXPECT_EQ(booted, u"Gamma");
}

TEST_F(Session, NothingLaunchesWhileTheBootFlowKeepsSetupOpen) {
  constexpr uint32_t kFlowThatRefusesBoot = 1;
  AddBootOptions();
  firmware.variables.Set(kBootFlowName, kBootFlowGuid, ToVector(BytesOf(kFlowThatRefusesBoot)),
                         uefi::kVolatile);
  StoreSetup(setup_field::kStartInKyMode, 0);
  PowerOn();
  Press(Key::Delete);
  ASSERT_TRUE(RunUntil([] { return ui::GetUiScreen().IsOpen(); }));
  FinishAnimations();
  OpenTab("Boot");
  Open("Gamma");
  EXPECT_EQ(booted, u"");
}

TEST_F(Session, WhatWasTypedAndClickedForABootOptionIsNotSetupsToo) {
  AddBootOptions();
  EnterAdvancedSetup();
  OpenTab("Boot");
  const ui::Point other_tab = FindText("Exit")->area.centre();
  // Runs inside the option's image: a click on the Exit tab and a Down, both of which Setup must
  // drop when it gets control back, or the tab or the focus would change.
  on_boot = [&] {
    mouse.Queue({other_tab.x, other_tab.y, GuiMousePrimary});
    mouse.Queue({other_tab.x, other_tab.y, GuiMouseNoButton});
    firmware.keyboard.Queue(Key::Down);
  };
  Open("Gamma");
  FinishAnimations();
  EXPECT_EQ(booted, u"Gamma");
  EXPECT_EQ(FocusedText(), "Gamma");
}

TEST_F(Session, AShellThatDoesNotStartIsExplained) {
  EnterAdvancedSetup();
  OpenTab("Exit");
  Open("Launch EFI Shell from USB Drives");
  EXPECT_THAT(ScreenText(), HasSubstr("The Secure Boot is enabled"));
}

TEST_F(Session, TheBootPopupHidesADisabledOptionAndBootsTheChosenOne) {
  AddBootOptions();
  PowerOn();
  Press(Key::F8);
  ASSERT_TRUE(RunUntil([] { return ui::GetUiScreen().IsOpen(); }));
  FinishAnimations();
  EXPECT_TRUE(FindText("Enter Setup"));
  EXPECT_FALSE(FindText("Beta"));
  Click("Gamma");
  // The image returns, so other options may be booted after it and add their names; only the first
  // is fixed.
  EXPECT_TRUE(booted.starts_with(u"Gamma"));
}

// Without a 1024 x 768 mode, nothing but the session itself clears the logo before the loader starts.
TEST_F(Session, TheBootPopupTellsTheLoaderThatTheLogoHasGone) {
  fake::AcpiTables acpi;
  AddBootOptions();
  firmware.display.SetModes({{1024, 600}, {1280, 1024}});
  PowerOn();
  ASSERT_EQ(acpi.WithSignature("BGRT").size(), 1u);
  std::optional<uint8_t> status_seen_by_loader;
  on_boot = [&] {
    // Later images may run too, once this one returns; only what the first one saw counts.
    if (status_seen_by_loader) return;
    const auto tables = acpi.WithSignature("BGRT");
    ASSERT_EQ(tables.size(), 1u);
    status_seen_by_loader = ByteReader(tables.front()).Read<EFI_ACPI_BOOT_GRAPHICS_RESOURCE_TABLE>().Status;
  };
  Press(Key::F8);
  ASSERT_TRUE(RunUntil([] { return ui::GetUiScreen().IsOpen(); }));
  FinishAnimations();
  Click("Gamma");
  ASSERT_TRUE(booted.starts_with(u"Gamma"));
  // Bit 0 of the status says that the logo is on the screen, so 0 tells the loader that it is
  // gone.
  EXPECT_EQ(status_seen_by_loader, 0);
}

}  // namespace
