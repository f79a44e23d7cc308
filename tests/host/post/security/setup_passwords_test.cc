/*
 * Powers on a simulated machine with stored passwords and checks who gets to boot, who gets into
 * setup and what is published about it. Install writes one record with the user's image before the
 * administrator's; PowerOn starts POST, Prompts waits until the password is asked for, and Answer
 * types a text and Enter. The outcome is then read from the access level in the engine state, from
 * installed GUIDs and from the SystemAccess variable. A password must be installed before PowerOn
 * to count for that run.
 */
#include "post/security/setup_passwords.h"

#include "engine/core/hook_members.h"
#include "engine/variables/cache.h"
#include "tests/host/post/manager/post_fixture.h"
#include "uefi/handles.h"
#include "uefi/platform/post_interface.h"

namespace post {
namespace {

using engine::AccessLevel;
using engine::PasswordImage;
using testing::ElementsAre;
using testing::HasSubstr;

// The text is stored unscrambled at the start of a zeroed image, whose remaining zeros end it. It
// must fit into the image.
PasswordImage Plain(std::u16string_view text) {
  PasswordImage image{};
  uefi::StoreBytes(image, 0, ElementBytes(text));
  return image;
}

class Passwords : public PostTest {
 protected:
  Passwords() { AddOption(1); }

  // The byte behind the two images is part of a record of the usual size.
  // ARecordOfAnotherSizeStillProtects passes 0 and 2 to make it one byte too short or too long.
  void Install(const PasswordImage& user, const PasswordImage& administrator, size_t bytes_behind = 1) {
    SetPasswordRecord(ByteWriter().Bytes(user).Bytes(administrator).Zeros(bytes_behind).Take());
  }
  void Answer(std::u16string_view text) {
    Type(text);
    Press(Key::Enter);
  }
  bool Prompts() {
    return RunUntil([this] { return ConsoleText().find("Enter Password") != std::string::npos; }, 5s);
  }
};

TEST_F(Passwords, EveryStoredFormAcceptsItsPasswordAlone) {
  PasswordImage scrambled = Plain(u"secret");
  engine::EncodePasswordInPlace(scrambled);
  const PasswordImage hashed = engine::HashPassword(u"secret").value();
  for (const PasswordImage& image : {Plain(u"secret"), scrambled, hashed}) {
    EXPECT_TRUE(engine::VerifyPassword(image, u"secret"));
    // Nothing, a password cut short, one with a letter too many and one that differs in case
    // alone.
    for (const auto* wrong : {u"", u"secre", u"secrets", u"Secret"}) {
      EXPECT_FALSE(engine::VerifyPassword(image, wrong));
    }
  }
  // Reading the variable must not give away something that passes for the password.
  EXPECT_FALSE(engine::VerifyPassword(hashed, ByteReader(hashed).Ucs2Field(hashed.size())));
  // Hashing the same text twice gives different images, so equal passwords cannot be recognised by
  // comparing records.
  EXPECT_NE(engine::HashPassword(u"secret"), hashed);
  EXPECT_EQ(engine::HashPassword(u""), PasswordImage{});
}

TEST_F(Passwords, ALoneUserPasswordGrantsEverything) {
  Install(Plain(u"12345678901234567890"), {});
  PowerOn();
  ASSERT_TRUE(Prompts());
  // Nothing has been typed yet, so this must neither fail nor use up a place.
  Press(Key::Backspace);
  // The input stops at 20 characters, so what is typed beyond them is dropped and the stored
  // password is left.
  Answer(u"12345678901234567890 is too long");
  EXPECT_TRUE(Boots());
  EXPECT_EQ(engine::State().SystemAccessLevel, AccessLevel::kAdministrator);
  EXPECT_EQ(firmware.handles.TimesInstalled(kAdministratorGrantedGuid), 1);
}

TEST_F(Passwords, TheUserBootsButIsKeptOutOfSetupAndEscCostsNoTry) {
  Install(engine::HashPassword(u"user").value(), Plain(u"admin"));
  PowerOn();
  ASSERT_TRUE(Prompts());
  // Five times, more than the three wrong answers that stop the machine.
  Press(Key::Esc, 5);
  Answer(u"user");
  firmware.keyboard.Queue(Key::Delete);
  EXPECT_TRUE(Boots());
  EXPECT_THAT(firmware.Variable(u"SystemAccess"), ElementsAre(1));
}

// What another driver reads to know that the user may not change settings; an operating system can leave a
// variable of that name that outlives the reset.
TEST_F(Passwords, AUserLoginIsPublishedOverASystemAccessThatAnyoneLeft) {
  firmware.variables.Set(u"SystemAccess", kSystemAccessGuid, {0});
  Install(engine::HashPassword(u"user").value(), Plain(u"admin"));
  PowerOn();
  ASSERT_TRUE(Prompts());
  Answer(u"user");
  EXPECT_TRUE(Boots());
  const auto* published = firmware.variables.Find(u"SystemAccess", kSystemAccessGuid);
  ASSERT_NE(published, nullptr);
  EXPECT_EQ(published->data, ByteVector{1});
  // The attributes matter as much as the value: if the old ones were kept, the login would outlive
  // the reset.
  EXPECT_EQ(published->attributes, uefi::kVolatile);
}

// A flow that keeps setup open cannot hold for a login that setup refuses; POST must still end somewhere.
TEST_F(Passwords, TheUserBootsEvenWhenTheBootFlowWouldKeepSetupOpen) {
  constexpr uint32_t kFlowThatRefusesBoot = 1;
  Install(engine::HashPassword(u"user").value(), Plain(u"admin"));
  SetBootFlow(kFlowThatRefusesBoot);
  PowerOn();
  ASSERT_TRUE(Prompts());
  Answer(u"user");
  // Now the key and the boot flow both ask for setup, and the user's login must still win over
  // them.
  Press(Key::Delete);
  EXPECT_TRUE(Boots());
}

TEST_F(Passwords, AnAdministratorPasswordAloneIsAskedOnlyForSetup) {
  Install({}, Plain(u"admin"));
  PowerOn();
  Wait(500ms);
  EXPECT_THAT(ConsoleText(), testing::Not(HasSubstr("Enter Password")));
  Press(Key::Delete);
  ASSERT_TRUE(Prompts());
  Answer(u"admin");
  EXPECT_TRUE(EntersSetup());
  EXPECT_EQ(engine::State().SystemAccessLevel, AccessLevel::kAdministrator);
}

TEST_F(Passwords, ThreeWrongOnesStopTheMachine) {
  Install(Plain(u"user"), {});
  PowerOn();
  ASSERT_TRUE(Prompts());
  for (const auto* wrong : {u"", u"use", u"users"}) {
    Answer(wrong);
    EXPECT_THAT(ConsoleText(), HasSubstr("Invalid Password"));
    Press(Key::Enter);
  }
  // The right password comes after the third wrong one and must no longer help.
  Answer(u"user");
  Wait(5s);
  EXPECT_FALSE(booted);
  EXPECT_EQ(firmware.handles.TimesInstalled(kPasswordTriesExhaustedGuid), 1);
  EXPECT_TRUE(firmware.machine.Reported(0x03051001));
}

TEST_F(Passwords, ARecordOfAnotherSizeStillProtects) {
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);
  for (const size_t bytes_behind : {0, 2}) {
    Install({}, Plain(u"admin"), bytes_behind);
    // Reads the record just installed into the cache; otherwise the second round would still see
    // the first one's.
    engine::InitVariableCache();
    EXPECT_TRUE(GetPasswordStatus().administrator_installed);
    EXPECT_FALSE(GetPasswordStatus().user_installed);
  }
}

TEST_F(Passwords, AreAskedEvenWhenTheKeyboardWasMissingAtSignOn) {
  Install(Plain(u"user"), {});
  firmware.keyboard.Unplug();
  PowerOn();
  Wait(5s);
  EXPECT_FALSE(booted);
  firmware.keyboard.Plug();
  Answer(u"user");
  EXPECT_TRUE(Boots());
}

// The stock PS/2 driver cannot start while Delete repeats; held from power-on, it leaves the prompt without a
// keyboard.
TEST_F(Passwords, CanBeTypedOnceAKeyHeldFromPowerOnIsLetGo) {
  Install(Plain(u"user"), {});
  firmware.keyboard.LoseDriver();
  firmware.keyboard.held = Key::Delete;
  PowerOn();
  ASSERT_TRUE(Prompts());
  Wait(10s);
  // The time after the release gives POST the chance to bring up the keyboard before anything is
  // typed.
  firmware.keyboard.held.reset();
  Wait(500ms);
  Answer(u"user");
  EXPECT_TRUE(Boots());
}

TEST_F(Passwords, ThePlatformCanWaiveThePostPasswordButNotTheOneOfSetup) {
  POST_CHECK_POLICY_PROTOCOL policy = {.active = true};
  uefi::InstallOnNewHandle(&policy);
  Install(Plain(u"user"), Plain(u"admin"));
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);
  firmware.keyboard.Queue(Key::Delete);
  PowerOn();
  ASSERT_TRUE(Prompts());
  // The prompt that was seen is therefore the one of setup; POST went past its own without asking.
  EXPECT_TRUE(engine::State().InSetup);
  Answer(u"admin");
  EXPECT_EQ(engine::State().SystemAccessLevel, AccessLevel::kAdministrator);
}

// A keyboard that exposes its lock keys reports Caps Lock alone as a record without a key.
TEST_F(Passwords, CapsLockPressedWhileTypingIsNoKey) {
  Install(Plain(u"aB"), {});
  PowerOn();
  ASSERT_TRUE(Prompts());
  // Scan code and character are both zero. If such a record were taken as a character, the typed
  // password would no longer be "aB".
  EFI_KEY_DATA caps_lock{};
  caps_lock.KeyState.KeyToggleState = EFI_TOGGLE_STATE_VALID | EFI_KEY_STATE_EXPOSED | EFI_CAPS_LOCK_ACTIVE;
  Key shifted(u'B');
  shifted.data.KeyState.KeyToggleState |= EFI_KEY_STATE_EXPOSED | EFI_CAPS_LOCK_ACTIVE;
  Type(u"a");
  firmware.keyboard.Queue(Key(caps_lock));
  firmware.keyboard.Queue(shifted);
  firmware.keyboard.Queue(Key(caps_lock));
  Press(Key::Enter);
  EXPECT_TRUE(Boots());
  EXPECT_EQ(engine::State().SystemAccessLevel, AccessLevel::kAdministrator);
}

TEST_F(Passwords, KeyboardPluggedInAgainAnswersThePrompt) {
  Install(Plain(u"ab"), {});
  PowerOn();
  ASSERT_TRUE(Prompts());
  // The letter typed before the keyboard goes away has to stay in the input, so that the b after
  // its return completes "ab".
  Type(u"a");
  firmware.keyboard.Unplug();
  Wait(2s);
  firmware.keyboard.Plug();
  Wait(1s);
  Answer(u"b");
  EXPECT_TRUE(Boots());
}

}  // namespace
}  // namespace post
