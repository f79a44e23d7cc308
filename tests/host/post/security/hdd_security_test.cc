/*
 * Runs the drive password prompt of POST, the password page and the freeze before boot against a
 * simulated drive in the fake firmware. PlugIn stores the drive's medium with a password digest
 * and then installs the drive; StartPost starts the code that asks for the password, and typed
 * keys answer it. The page tests go on through OpenPage, which waits for that run to finish, fills
 * the variable cache and shows drive 0. Results are mostly read from the drive's own status bits,
 * so a message on the screen alone does not pass for a changed drive.
 */
#include "post/security/hdd_security.h"

#include "board/boot/secure_drive.h"
#include "engine/strings/hii_strings.h"
#include "engine/variables/cache.h"
#include "post/boot/launch.h"
#include "tests/support/boot_fixture.h"
#include "tests/support/peer_reading.h"
#include "uefi/handles.h"

namespace post {
namespace {

using testing::HasSubstr;

// Reported when the tries end with the drive still locked, and not after the right password.
constexpr uint32_t kStillLockedCode = 0x03051004;

class HddSecurity : public BootTest {
 protected:
  // An empty password gives 0, which the simulated drive takes as none being set. The check also
  // keeps a zero length away from CalculateCrc32, which refuses it.
  static uint32_t Digest(std::string_view password) {
    uint32_t crc = 0;
    if (!password.empty()) gBS->CalculateCrc32(password.data(), password.size(), &crc);
    return crc;
  }

  static engine::CONTROL_RECORD Question(size_t offset) {
    return {.variable = engine::kHddSecurityVariable, .offset = static_cast<uint32_t>(offset)};
  }

  void PlugIn(std::string_view user_password) {
    using Medium = board::SecureDriveMedium;
    // The medium has to be stored before the drive is installed, since the drive takes its
    // password digest from there.
    firmware.variables.Set(Medium::kName, Medium::kGuid, fake::Pack(Medium{Digest(user_password)}),
                           uefi::kPersistent);
    board::InstallSecureDrive();
  }

  void StartPost() { Start(RegisterHddSecurityNotify); }

  void Enter(std::u16string_view password) {
    Type(password);
    Press(Key::Enter);
  }

  // The cache is filled after the prompt has ended, so the page starts from the state that POST
  // left. A failed assertion leaves just this helper, not the test that called it.
  void OpenPage() {
    ASSERT_TRUE(RunUntilFinished());
    engine::InitVariableCache();
    ShowHddSecurityDrive(0);
  }

  HDD_SECURITY_INTERFACE_PROTOCOL& Drive() { return *uefi::Locate<HDD_SECURITY_INTERFACE_PROTOCOL>(); }

  // The status starts at 0, so a call that fails without writing it reads as no bit set.
  bool Is(uint16_t bit) {
    uint16_t status = 0;
    Drive().GetSecurityStatus(&Drive(), &status);
    return status & bit;
  }

  const engine::CONTROL_RECORD user = Question(offsetof(IDE_SECURITY_STATE, user_password));
  const engine::CONTROL_RECORD master = Question(offsetof(IDE_SECURITY_STATE, master_password));
};

TEST_F(HddSecurity, ADriveIsListedConnectedAndFrozenBeforeBoot) {
  // Registered before there is a drive: the list is stored all zero, and the drive that arrives
  // next must be picked up by notification.
  RegisterHddSecurityNotify();
  EXPECT_EQ(firmware.Variable(u"IDESecDev"), ByteVector(sizeof(IDE_SECURITY_STATE)));
  PlugIn("");
  EXPECT_EQ(StoredNumbers(u"IDESecDev")[0], 1);
  EXPECT_EQ(*Drive().DriveCountLink, 1);
  EXPECT_EQ(engine::OwnString(SelectHddSecurityDrive(0)), u"P6:Velk SecureDisk 256");
  EXPECT_EQ(SelectHddSecurityDrive(1), 0);
  EXPECT_EQ(firmware.handles.connected.size(), 1u);
  EXPECT_TRUE(uefi::IsInstalled(HDD_SECURITY_PROCESSED_PROTOCOL::kGuid));
  EXPECT_TRUE(uefi::IsInstalled(HDD_SECURITY_END_PROTOCOL::kGuid));

  EXPECT_FALSE(Is(HDD_SECURITY_FROZEN));
  LaunchBootImage(FilePath(u"os"), {}, ReportFailure::kNo);
  EXPECT_TRUE(Is(HDD_SECURITY_FROZEN));
}

TEST_F(HddSecurity, APasswordIsSetCheckedAndRemovedFromThePage) {
  PlugIn("");
  StartPost();
  OpenPage();
  EXPECT_EQ(CheckHddPassword(user), EFI_UNSUPPORTED);
  // Longer than a drive password can be. Setting it succeeds and cuts it to kHddPasswordLength
  // characters, which the check with the substr below proves.
  const std::u16string too_long(100, u'x');
  ASSERT_EQ(SetHddPasswordFromControl(user, too_long), HddPasswordResult::kSet);
  RefreshHddSecurityState();

  // Without a text the question is whether a password is set at all, so the master password, which
  // was not set, answers EFI_UNSUPPORTED.
  EXPECT_EQ(CheckHddPassword(user), EFI_SUCCESS);
  EXPECT_EQ(CheckHddPassword(master), EFI_UNSUPPORTED);
  EXPECT_EQ(CheckHddPassword(user, u"wrong"), EFI_UNSUPPORTED);
  EXPECT_EQ(CheckHddPassword(user, too_long.substr(0, kHddPasswordLength)), EFI_SUCCESS);
  EXPECT_EQ(SetHddPasswordFromControl(user, u""), HddPasswordResult::kSet);
  EXPECT_FALSE(Is(HDD_SECURITY_ENABLED));
}

TEST_F(HddSecurity, ThePageKeepsItsDriveWhileOthersAreNamedAndUntilItIsUnplugged) {
  PlugIn("");
  StartPost();
  OpenPage();
  // Naming another drive, here one that does not exist, must not turn the page away from drive 0,
  // which the password then still reaches.
  SelectHddSecurityDrive(1);
  EXPECT_EQ(SetHddPasswordFromControl(user, u"secret"), HddPasswordResult::kSet);

  uefi::Uninstall(uefi::HandlesWith<HDD_SECURITY_INTERFACE_PROTOCOL>().front(), &Drive());
  EXPECT_EQ(SelectHddSecurityDrive(0), 0);
}

TEST_F(HddSecurity, ARefusalIsNotMistakenForAnOrdinaryQuestion) {
  PlugIn("");
  FreezeHddSecurity();
  EXPECT_EQ(SetHddPasswordFromControl(user, u"secret"), HddPasswordResult::kRefused);
  EXPECT_EQ(SetHddPasswordFromControl({.variable = engine::kPasswordVariable}, u"secret"),
            HddPasswordResult::kNotDriveQuestion);
}

TEST_F(HddSecurity, ALockedDriveAsksUntilItsPasswordIsRight) {
  PlugIn("secret");
  StartPost();
  Enter(u"guess");
  EXPECT_THAT(ConsoleText(), HasSubstr("P6:Velk SecureDisk 256"));
  EXPECT_THAT(ConsoleText(), HasSubstr("Enter User password:"));
  EXPECT_THAT(ConsoleText(), HasSubstr("Invalid Password"));
  // This Enter closes the message about the wrong password; the next one ends the new try.
  Press(Key::Enter);
  Enter(u"secret");
  ASSERT_TRUE(RunUntilFinished());
  EXPECT_FALSE(Is(HDD_SECURITY_LOCKED));
  EXPECT_STREQ((*Drive().DriveListLink)->unlock_password, "secret");
  // As the platform's driver, written in C, reads the list: 64-byte records, the password at 23.
  const auto* list = ReadAt<const uint8_t*>(ReadAt<const void*>(&Drive(), 80), 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(list + 23), "secret");
  EXPECT_EQ(ReadAt<const void*>(list, 0), &Drive());
  EXPECT_FALSE(firmware.machine.Reported(kStillLockedCode));
}

TEST_F(HddSecurity, ThreeWrongPasswordsLeaveItLockedAndItIsNotAskedForAgain) {
  PlugIn("secret");
  StartPost();
  for (int attempt = 0; attempt < 3; ++attempt) {
    Enter(u"guess");
    EXPECT_EQ(ConsoleText().find("HDD is Locked") != std::string::npos, attempt == 2);
    Press(Key::Enter);
  }
  ASSERT_TRUE(RunUntilFinished());
  EXPECT_TRUE(Is(HDD_SECURITY_LOCKED));
  EXPECT_TRUE(firmware.machine.Reported(kStillLockedCode));

  // Another install of the protocol notifies the prompt code a second time. The start GUID is
  // still counted once, so the locked drive was not asked for again.
  EXPECT_TRUE(Run([this] { firmware.handles.Add<HDD_SECURITY_INIT_PROTOCOL>(nullptr); }));
  EXPECT_EQ(firmware.handles.TimesInstalled(kHddUnlockPromptStartGuid), 1u);
  EXPECT_EQ(SetHddPasswordFromControl(user, u"mine"), HddPasswordResult::kRefused);
}

TEST_F(HddSecurity, EscapeGivesUpAtOnce) {
  PlugIn("secret");
  StartPost();
  Press(Key::Escape);
  EXPECT_THAT(ConsoleText(), HasSubstr("Invalid Password. HDD is Locked"));
  Press(Key::Enter);
  EXPECT_TRUE(RunUntilFinished());
}

TEST_F(HddSecurity, ADriveThatTakesNoMoreTriesAsksForAPowerCycle) {
  PlugIn("secret");
  while (!Is(HDD_SECURITY_COUNT_EXPIRED)) Drive().UnlockPassword(&Drive(), HDD_PASSWORD_TYPE::User, "guess");
  StartPost();
  Wait(1s);
  EXPECT_THAT(ConsoleText(), HasSubstr("Power-off the system and then power it on to unlock the drive"));
  Press(Key::Enter);
  EXPECT_TRUE(RunUntilFinished());
}

// A drive that a driver brings up only after the first boot attempt, as a repaired controller's drive is: it
// is new to the freeze, and counts the freeze locks it is sent.
struct LateDrive : HDD_SECURITY_INTERFACE_PROTOCOL {
  // Members that are not named here are null, so the code under test may use just these two
  // functions on this drive.
  LateDrive()
      : HDD_SECURITY_INTERFACE_PROTOCOL{.GetSecurityStatus = uefi::Method<&LateDrive::Status>,
                                        .FreezeLock = uefi::Method<&LateDrive::Freeze>} {
    uefi::InstallOnNewHandle<HDD_SECURITY_INTERFACE_PROTOCOL>(this);
  }
  EFI_STATUS Status(uint16_t* status) {
    *status = HDD_SECURITY_SUPPORTED | (freezes > 0 ? HDD_SECURITY_FROZEN : 0);
    return EFI_SUCCESS;
  }
  EFI_STATUS Freeze() {
    ++freezes;
    return EFI_SUCCESS;
  }
  int freezes = 0;
};

TEST_F(HddSecurity, EveryDriveIsFrozenOnceAlsoOneThatCameAfterTheFirstFreeze) {
  PlugIn("");
  FreezeHddSecurity();
  EXPECT_TRUE(Is(HDD_SECURITY_FROZEN));

  LateDrive late;
  // The first drive is frozen already, so this call has to look at each drive by itself; the one
  // after it must find nothing left to do.
  FreezeHddSecurity();
  FreezeHddSecurity();
  EXPECT_EQ(late.freezes, 1);
}

}  // namespace
}  // namespace post
