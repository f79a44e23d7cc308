#include "board/forms/tabs/tabs.h"
#include "uefi/platform/hdd_security.h"

namespace board {
namespace {

constexpr uint16_t kShortestPassword = 3;

void Password(Menu& menu, const char16_t* prompt, Field field, uint16_t min_length, uint16_t max_length,
              const char16_t* help) {
  menu.forms().Password({.prompt = prompt, .help = help, .storage = menu.StorageOf(field)}, min_length,
                        max_length);
}

void DriveSecurity(Menu& menu) {
  using State = IDE_SECURITY_STATE;
  const auto at = [](size_t offset) { return Field{StoreName::kDriveSecurity, offset}; };
  const auto flag = [&](const char16_t* prompt, size_t offset, const char16_t* no, const char16_t* yes) {
    // Not by `Equals`, which would make the passwords special controls.
    return ValueOf(menu.Status(prompt, at(offset), {{no, 0}, {yes, 1}}, IfrType::kUint16)) > Number(0);
  };

  menu.Heading(u"Drive Security Status");
  const Expression supported = flag(u"Security Supported", offsetof(State, supported), u"No", u"Yes");
  flag(u"Security Enabled", offsetof(State, enabled), u"No", u"Yes");
  const Expression locked = flag(u"Security Locked", offsetof(State, locked), u"No", u"Yes");
  const Expression frozen = flag(u"Security Frozen", offsetof(State, frozen), u"No", u"Yes");
  flag(u"Drive User Password", offsetof(State, user_password_set), u"Not Installed", u"Installed");
  flag(u"Drive Master Password", offsetof(State, master_password_set), u"Not Installed", u"Installed");
  menu.Separator();
  menu.ForAdministrator([&] {
    menu.EnableIf(supported && !locked && !frozen, [&] {
      Password(
          menu, u"Set Drive User Password", at(offsetof(State, user_password)), 0, kHddPasswordLength,
          u"The drive asks for this password at every start, in any computer. It is written to the drive "
          u"at once. If you forget it, the data on the drive is lost.");
      Password(menu, u"Set Drive Master Password", at(offsetof(State, master_password)), 0,
               kHddPasswordLength,
               u"A second password that can unlock the drive. Setting it does not lock the drive.");
    });
  });
}

void Security(Menu& menu) {
  constexpr uint16_t kLongest = PASSWORD_RECORD::kPasswordLength;
  menu.Heading(u"Setup Passwords");
  menu.ForAdministrator([&] {
    Password(menu, u"Administrator Password",
             {StoreName::kPasswords, offsetof(PASSWORD_RECORD, administrator_password)}, kShortestPassword,
             kLongest,
             u"Asked for when setup is entered. 3 to 20 characters; an empty new password removes it.");
  });
  Password(
      menu, u"User Password", {StoreName::kPasswords, offsetof(PASSWORD_RECORD, user_password)},
      kShortestPassword, kLongest,
      u"Asked for at every start. Beside an administrator password, it lets the settings be seen but not "
      u"changed. 3 to 20 characters.");
  menu.ShowIf(menu.Count(StoreName::kDriveSecurity) > Number(0), [&] {
    menu.Separator();
    menu.Heading(u"Drive Passwords");
  });
  menu.LinkEach(StoreName::kDriveSecurity,
                u"See this drive's security state, and set or remove its passwords.", kDriveSecurityForm,
                u"Drive Security", DriveSecurity);
}

}  // namespace

void MainTab(Menu& menu) {
  FormBuilder& forms = menu.forms();
  menu.Heading(u"BIOS Information");
  menu.Fact(u"Board", u"YRN KESTREL X BRIGADE");
  menu.Fact(u"Firmware Interface", u"UEFI, 64-bit");
  menu.Separator();
  menu.ForEach(StoreName::kLanguageList, [&] {
    forms.OneOf({.prompt = u"System Language",
                 .help = u"Choose the language of setup. The change takes effect at once.",
                 .storage = menu.StorageOf({StoreName::kLanguage})},
                {{u"English", 0}}, IfrType::kUint16);
  });
  forms.Date({.prompt = u"System Date",
              .help = u"Enter opens the date. The arrow keys choose and change day, month and year."});
  forms.Time({.prompt = u"System Time",
              .help = u"Enter opens the time. The arrow keys choose and change hour, minute and second."});
  menu.Status(u"Access Level", {StoreName::kSystemAccess}, {{u"Administrator", 0}, {u"User", 1}});
  menu.Separator();
  menu.SubMenu(kSecurityForm, u"Security",
               u"Passwords for starting the computer, for setup and for the drives.", Security);
}

}  // namespace board
