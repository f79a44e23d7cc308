// Saving, discarding and leaving, and the password editor, on the sample board's forms.
#include <gmock/gmock.h>

#include <chrono>
#include <functional>

#include "board/forms/fields.h"
#include "engine/browser/passwords.h"
#include "engine/core/driver_instance.h"
#include "engine/variables/cache.h"
#include "post/security/hdd_security.h"
#include "setupapp/dialogs/confirm_box.h"
#include "setupapp/nodes/pages.h"
#include "tests/support/setup_fixture.h"
#include "uefi/handles.h"
#include "uefi/platform/hdd_security.h"
#include "uefi/platform/setup_layout.h"
#include "uefi/platform/setup_variables.h"
#include "uefi/platform/tool_variables.h"

namespace setupapp {
namespace {

using testing::HasSubstr;
using testing::Not;

// A question that discards changes ignores a click on "Ok" that comes straight after it opens.
// Tests that mean the click have to let this much time pass first.
constexpr auto kReadingTime = std::chrono::seconds(1);

// Fast Boot is stored as 1 before setup is entered, so setup loads it as the saved value and
// switching it off makes a real change. The tests then tell three places apart: StoredSetup reads
// the variable, CachedSetup the working copy, and ValueOf what the page shows.
class Commands : public SetupTest {
 protected:
  void SetUp() override {
    StoreSetup(setup_field::kFastBoot, 1);
    EnterAdvancedSetup();
  }

  // As a user who has read the question. One that throws the changes away starts on "Cancel".
  void Confirm(ConfirmCommand command) {
    InSetup([command] { AskToConfirm(command); });
    Wait(kReadingTime);
    Click("Ok");
  }
  void SwitchFastBootOff() { Choose("Boot", "Fast Boot", "Disabled"); }
};

TEST_F(Commands, AFailedSaveSaysSoAndKeepsTheEdits) {
  SwitchFastBootOff();
  // Writes of the setup variable now fail until StopFailing. The save must then neither leave
  // setup nor drop the edit, so that the second attempt below can still store the 0.
  firmware.variables.FailWrites(kSetupName);
  Confirm(ConfirmCommand::kSaveAndExit);
  EXPECT_THAT(ScreenText(), HasSubstr("could not all be saved"));
  Press(Key::Enter);
  ASSERT_TRUE(Running());
  EXPECT_EQ(ValueOf("Fast Boot"), "Disabled");

  firmware.variables.StopFailing();
  Confirm(ConfirmCommand::kSaveAndReset);
  RunUntilFinished();
  EXPECT_TRUE(firmware.machine.reset);
  EXPECT_EQ(StoredSetup(setup_field::kFastBoot), 0);
}

TEST_F(Commands, ABlockedSaveStaysInSetup) {
  OpenTab("Tuning");
  Open("Power Delivery");
  // 40 lies below the long duration limit, so the form itself objects before anything is written.
  // The value stays on the page for the user to correct.
  Fill("Short Duration Power Limit (W)", u"40");
  Confirm(ConfirmCommand::kSaveAndExit);
  EXPECT_THAT(ScreenText(), HasSubstr("below the long duration limit"));
  Press(Key::Enter);
  ASSERT_TRUE(Running());
  EXPECT_EQ(ValueOf("Short Duration Power Limit (W)"), "40");
}

TEST_F(Commands, LeavingWithoutSavingCallsOffTheReset) {
  SwitchFastBootOff();
  engine::SetResetRequired(true);
  Confirm(ConfirmCommand::kExitWithoutSaving);
  // Nothing has been saved since the reset was asked for, so leaving takes the request back and
  // setup finishes normally.
  EXPECT_TRUE(RunUntilFinished());
  EXPECT_FALSE(firmware.machine.reset);
  EXPECT_EQ(StoredSetup(setup_field::kFastBoot), 1);
}

TEST_F(Commands, AnEarlierSaveKeepsItsReset) {
  engine::SetResetRequired(true);
  // The save in between makes the difference to the test above: saved values may need the reset,
  // so a later exit without saving must not call it off.
  Confirm(ConfirmCommand::kSaveValues);
  Confirm(ConfirmCommand::kExitWithoutSaving);
  RunUntilFinished();
  EXPECT_TRUE(firmware.machine.reset);
}

TEST_F(Commands, TheKeysAskFirst) {
  SwitchFastBootOff();
  Press(Key::F1);
  EXPECT_THAT(ScreenText(), HasSubstr("General Help"));
  Press(Key::Esc);
  Press(Key::F2);
  // "Cancel" can be clicked at once; the waiting time applies to "Ok" alone.
  Click("Cancel");
  EXPECT_EQ(ValueOf("Fast Boot"), "Disabled");
  Press(Key::F2);
  Wait(kReadingTime);
  Click("Ok");
  EXPECT_EQ(ValueOf("Fast Boot"), "Enabled");
  EXPECT_EQ(FocusedText(), "Fast Boot");

  SwitchFastBootOff();
  Press(Key::F5);
  // Enter straight after F5 accepts, so this question starts on its accepting button, in contrast
  // to the one F2 opens.
  Press(Key::Enter);
  EXPECT_EQ(ValueOf("Fast Boot"), "Enabled");

  SwitchFastBootOff();
  Press(Key::Esc);
  EXPECT_THAT(ScreenText(), HasSubstr("Quit without saving?"));
  Wait(kReadingTime);
  Click("Ok");
  // Leaving puts the cache back to the stored 1. The click on "Setup" that follows then has to
  // lead back to the advanced page from the screen that leaving has shown.
  EXPECT_EQ(CachedSetup(setup_field::kFastBoot), 1);
  Click("Setup");
  EXPECT_TRUE(IsShownPage(PageKind::kAdvancedMode));
}

// Keys pressed in a hurry, and a click as soon as the question opens, keep the changes.
TEST_F(Commands, AQuestionThatThrowsTheChangesAwayStartsOnCancelAndTakesNoEarlyClick) {
  const struct {
    const char* question;
    std::function<void()> open;
  } cases[] = {
      {"Quit without saving?", [this] { Press(Key::Esc); }},
      {"Load Previous Values?", [this] { Press(Key::F2); }},
      {"Quit without saving?", [this] { InSetup([] { AskToConfirm(ConfirmCommand::kExitWithoutSaving); }); }},
      {"Reset without saving?",
       [this] { InSetup([] { AskToConfirm(ConfirmCommand::kResetWithoutSaving); }); }},
  };
  SwitchFastBootOff();
  for (const auto& test : cases) {
    SCOPED_TRACE(test.question);
    test.open();
    EXPECT_THAT(ScreenText(), HasSubstr(test.question));
    EXPECT_EQ(FocusedText(), "Cancel");
    // This click comes too early and must have no effect, so the question is still there. The
    // Enter that follows falls on the focused "Cancel" and closes it with the edit intact, ready
    // for the next row.
    Click("Ok");
    EXPECT_THAT(ScreenText(), HasSubstr(test.question));
    Press(Key::Enter);
    ASSERT_TRUE(Running());
    EXPECT_EQ(CachedSetup(setup_field::kFastBoot), 0);
  }
  // Out of a menu, and past the root in the same hurry.
  OpenTab("Tuning");
  Open("Power Delivery");
  // The first Esc leaves the submenu, the second raises the question at the root, and Enter lands
  // on its "Cancel".
  Press(Key::Esc);
  Press(Key::Esc);
  Press(Key::Enter);
  EXPECT_EQ(CachedSetup(setup_field::kFastBoot), 0);
  EXPECT_THAT(ScreenText(), Not(HasSubstr("Quit without saving?")));
  EXPECT_TRUE(IsShownPage(PageKind::kAdvancedMode));
}

// The drive security variable is reloaded after the notification is registered, so that the cache
// holds it as it stands from then on. The tests start on the Security page, where the password
// entries are.
class Passwords : public Commands {
 protected:
  void SetUp() override {
    Commands::SetUp();
    InSetup([] {
      post::RegisterHddSecurityNotify();
      engine::ReloadCachedVariable(engine::kHddSecurityVariable);
    });
    OpenTab("Main");
    Open("Security");
  }

  // Enter leads from field to field, and on to "Ok".
  void Enter(std::initializer_list<std::u16string_view> fields) {
    for (const auto text : fields) {
      Type(text);
      Press(Key::Enter);
    }
    Press(Key::Enter);
  }
  // This is more than a reader: it saves all pending values first, so an edit that was still open
  // to discarding is stored afterwards.
  engine::PasswordImage SavedAdministratorImage() {
    Confirm(ConfirmCommand::kSaveValues);
    ByteReader record(firmware.variables.Find(u"QELKVBSetup")->data);
    return record.Seek(offsetof(PASSWORD_RECORD, administrator_password)).Read<engine::PasswordImage>();
  }
};

TEST_F(Passwords, IsSetCheckedAndCleared) {
  Open("Administrator Password");
  EXPECT_THAT(ScreenText(), Not(HasSubstr("Enter Current Password")));
  // The first pair matches, so it can be refused only for the password itself, "ab" being too
  // short. The second differs in the case of one letter.
  for (const auto& [fresh, confirmation] : {std::pair(u"ab", u"ab"), std::pair(u"secret", u"Secret")}) {
    Enter({fresh, confirmation});
    EXPECT_THAT(ScreenText(), HasSubstr("Invalid Password"));
    Press(Key::Enter);
  }
  // The field does not take the "ü", and the backspace removes the "x", which leaves "k+m-1" to
  // match the confirmation.
  Enter({u"k+m-ü1x\b", u"k+m-1"});
  EXPECT_TRUE(engine::VerifyPassword(SavedAdministratorImage(), u"k+m-1"));

  Open("Administrator Password");
  // An empty current password gets the general message, whereas a wrong one below gets the offer
  // to retry. Both lead back to the editor, so the next Enter can fill the fields from the start.
  Enter({u"", u"other", u"other"});
  EXPECT_THAT(ScreenText(), HasSubstr("Invalid Password"));
  Press(Key::Enter);
  Enter({u"k+m-2", u"", u""});
  EXPECT_THAT(ScreenText(), HasSubstr("Invalid Current Password. Retry?"));
  Press(Key::Enter);
  // The right current password with two empty new ones means clearing, which is asked about once
  // more before it happens.
  Enter({u"k+m-1", u"", u""});
  EXPECT_THAT(ScreenText(), HasSubstr("Clear Old Password. Continue?"));
  Press(Key::Enter);
  EXPECT_EQ(SavedAdministratorImage(), engine::PasswordImage{});
}

TEST_F(Passwords, APendingPasswordIsReviewedMaskedAndSaved) {
  Open("Administrator Password");
  Enter({u"k+m-1", u"k+m-1"});
  Press(Key::F10);
  const std::string review = ScreenText();
  // The mask has eight characters and the password five, so the review does not give away the
  // length.
  EXPECT_THAT(review, HasSubstr("Administrator Password []->[********]"));
  EXPECT_THAT(review, Not(HasSubstr("You have not made any changes")));
  EXPECT_THAT(review, Not(HasSubstr("k+m-1")));
  Press(Key::Enter);
  ASSERT_TRUE(firmware.WasReset());
  ByteReader log(firmware.variables.Find(u"BiosEventLog", kBoardMakerGuid)->data);
  // The first string of the log is skipped and the second is the change itself. AtEnd then proves
  // that nothing follows it, and the log masks the password as the review does.
  log.Ucs2String();
  EXPECT_EQ(log.Ucs2String(), u"Administrator Password []->[********]");
  EXPECT_TRUE(log.ok() && log.AtEnd());
}

TEST_F(Passwords, AReplacedOrClearedPasswordIsReviewed) {
  Open("Administrator Password");
  Enter({u"k+m-1", u"k+m-1"});
  Confirm(ConfirmCommand::kSaveValues);
  Open("Administrator Password");
  Enter({u"k+m-1", u"k+m-2", u"k+m-2"});
  Press(Key::F10);
  EXPECT_THAT(ScreenText(), HasSubstr("Administrator Password [********]->[********]"));
  Click("Cancel");

  Open("Administrator Password");
  // The pending "k+m-2" is already the password to enter, although cancelling the review left it
  // unsaved. The review below still compares with the saved one, and so shows a mask on its left
  // side.
  Enter({u"k+m-2", u"", u""});
  // This answers the question whether to clear the old password.
  Press(Key::Enter);
  Press(Key::F10);
  EXPECT_THAT(ScreenText(), HasSubstr("Administrator Password [********]->[]"));
}

EFI_STATUS EFIAPI Refuse(HDD_SECURITY_INTERFACE_PROTOCOL*, HDD_PASSWORD_TYPE, const char*, uint16_t) {
  return EFI_DEVICE_ERROR;
}

TEST_F(Passwords, ADrivesRefusalIsShown) {
  auto* drive = uefi::Locate<HDD_SECURITY_INTERFACE_PROTOCOL>();
  // The drive's own function is kept so that the second half can put it back and show that the
  // same entry then succeeds.
  const auto accept = std::exchange(drive->SetPassword, Refuse);
  Press(Key::End);
  Press(Key::Enter);
  Open("Set Drive User Password");
  Enter({u"lock", u"lock"});
  EXPECT_THAT(ScreenText(), HasSubstr("The drive did not accept"));
  Press(Key::Enter);
  // A refused password must not be shown as set, so the state changes only with the drive's
  // consent.
  EXPECT_EQ(ValueOf("Drive User Password"), "Not Installed");

  drive->SetPassword = accept;
  Open("Set Drive User Password");
  Enter({u"lock", u"lock"});
  EXPECT_EQ(ValueOf("Drive User Password"), "Installed");
}

}  // namespace
}  // namespace setupapp
