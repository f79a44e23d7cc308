// The O.C. Profile dialog. It moves profiles between USB drives and the board's provider, who alone knows
// what their bytes mean, and writes the settings as a text to read.
#include "engine/ifr/question.h"
#include "engine/strings/format.h"
#include "engine/strings/hii_strings.h"
#include "engine/upcalls.h"
#include "engine/variables/cache.h"
#include "setupapp/advanced/change_log.h"
#include "setupapp/boardinfo/identity.h"
#include "setupapp/dialogs/edit_box.h"
#include "setupapp/dialogs/message_box.h"
#include "setupapp/nodes/refresh.h"
#include "setupapp/tools/file_browser.h"
#include "setupapp/tools/tool_style.h"
#include "strings/usb_tools.h"
#include "ui/core/application.h"
#include "ui/theme.h"

namespace setupapp {
namespace {

using namespace ui;
using namespace ui::style;

enum ProviderMode : uint8_t { kLoadProfile, kProduceProfile };

constexpr std::u16string_view kExtensions[] = {u".cmo", u".CMO"};
constexpr size_t kMaxProfileSize = 16 << 20;
constexpr uint16_t kMaxNameLength = 20;
constexpr size_t kMaxLineLength = 100;

bool HasValueText(const engine::CONTROL_RECORD& control) {
  const bool is_choice =
      control.type == engine::ControlType::kOneOf || control.type == engine::ControlType::kCheckBox;
  return !is_choice || !engine::GetQuestionOptions(control).options.empty();
}

// A byte order mark, the time, and a line for each question. Empty when there is no question.
std::u16string BuildSettingsText() {
  std::u16string lines;
  for (const engine::CONTROL_RECORD* control : ListReviewedQuestions()) {
    if (!HasValueText(*control)) continue;
    const std::u16string line = engine::FormatText(u"%s [%s]", PlainPromptText(*control),
                                                   QuestionValueText(*control, engine::CurrentCache()));
    lines += line.substr(0, kMaxLineLength) + u"\r\n";
  }
  return lines.empty() ? lines : u'\uFEFF' + TimeStampLine() + u"\r\n" + lines;
}

// Nothing when the user gives none, or one that would lead out of the folder or that no file can have.
std::optional<std::u16string> AskForFileName(EFI_STRING_ID prompt) {
  auto name = RunEditBox(STR_OC_TITLE, prompt, u"", kMaxNameLength, STR_OC_FILE_NAME);
  if (!name || name->empty()) return std::nullopt;
  if (name->find_first_of(u"\\/:*?\"<>|") == name->npos) return name;
  ShowMessageBox(STR_OC_TITLE, STR_OC_BAD_NAME);
  return std::nullopt;
}

void LeaveOcProfile() {
  if (!RunConfirmBox(STR_OC_EXIT_QUERY, u"")) return;
  RefreshMainPageTexts();  // A loaded profile has changed values behind the pages' backs.
  EndDialog();
}

Node FirmwareFact(EFI_STRING_ID caption, std::string_view value, int x, int width) {
  return Label(engine::FormatText(u"%s%a", engine::OwnString(caption), value), {At(x, 156), Width(width)});
}

class OcProfileDialog {
 public:
  explicit OcProfileDialog(OC_PROFILE_PROVIDER provider) : provider_(provider) {}

  EFI_STATUS ShowOcProfileDialog() {
    if (!browser_.HasDrives()) {
      ShowMessageBox(STR_OC_CANNOT_LAUNCH, STR_OC_NO_DRIVE);
      return EFI_LOAD_ERROR;
    }
    const NodeTree page = BuildOcProfilePage();
    RunToolPage(*page);
    return EFI_SUCCESS;
  }

 private:
  // clang-format off
  Node BuildOcProfilePage() {
    const auto path_line = [this] { return engine::OwnString(STR_OC_FILE_PATH) + browser_.path(); };
    return ToolPage(STR_OC_TITLE).OnCancel(LeaveOcProfile).OnKey([this](Notification& key) { OnOcProfileKey(key); }).Holding({
        Label(STR_OC_DESCRIPTION, {At(16, 90), Width(992), TextColour(kLightGrey)}),
        ToolPanel(STR_OC_FLASH, {16, 120, 992, 64}),
        FirmwareFact(STR_OC_MODEL, kBoardModel, 32, 400),
        FirmwareFact(STR_OC_VERSION, kBiosVersion, 440, 260),
        FirmwareFact(STR_OC_DATE, kBiosDate, 720, 272),
        Label(path_line, {Frame(16, 192, 992, 24), TextVAlign(Align::kCentre)}),
        ToolPanel(STR_OC_DRIVE, {16, 224, 240, 360}),
        browser_.BuildDriveList({Frame(24, 256, 224, 312)}),
        ToolPanel(STR_OC_FOLDER, {264, 224, 744, 360}),
        browser_.BuildFolderList({Frame(272, 256, 728, 312)}),
        ToolPanel(STR_OC_HELP, {16, 592, 992, 108}),
        Label(STR_OC_KEYS, {At(32, 626), Width(960), TextColour(kLightGrey)}),
        Button(STR_OC_SAVE_PROFILE_BUTTON, [this] { Save(&OcProfileDialog::SaveProfile); },
               {Frame(400, 716, 230, 30)}),
        Button(STR_OC_SAVE_TEXT_BUTTON, [this] { Save(&OcProfileDialog::SaveSettingsText); },
               {Frame(640, 716, 230, 30)}),
        Button(STR_OC_EXIT, LeaveOcProfile, {At(878, 716)}),
    });
  }
  // clang-format on

  void OnOcProfileKey(Notification& notification) {
    const KEY_RECORD key = GetUiApplication().GetKeyData();
    if (key.Key.ScanCode == SCAN_ESC) {
      LeaveOcProfile();
    } else if (key.Key.ScanCode == SCAN_F2) {
      const bool control =
          key.KeyState.KeyShiftState & (EFI_LEFT_CONTROL_PRESSED | EFI_RIGHT_CONTROL_PRESSED);
      Save(control ? &OcProfileDialog::SaveSettingsText : &OcProfileDialog::SaveProfile);
    } else {
      return;
    }
    notification.handled = true;
  }

  // The keys and the buttons do the same; the folder then shows the new file.
  void Save(void (OcProfileDialog::*save)()) {
    (this->*save)();
    browser_.ListFolder();
  }

  void OnOcFileChosen(const std::u16string& path) {
    if (RunConfirmBox(STR_OC_TITLE, STR_OC_LOAD_QUERY)) ShowMessageBox(STR_OC_TITLE, LoadProfile(path));
  }

  // Returns what to tell the user.
  EFI_STRING_ID LoadProfile(const std::u16string& path) {
    uefi::File file = OpenUsbFile(browser_.volumes(), path);
    auto profile = ReadWholeFile(file, kMaxProfileSize);
    if (!profile) return IsDriveGone(browser_.volumes(), path) ? STR_DRIVE_GONE : STR_OC_READ_FAILED;
    size_t size = profile->size();
    uint8_t* bytes = profile->data();
    return EFI_ERROR(provider_(kLoadProfile, &size, &bytes)) ? STR_OC_LOAD_FAILED : STR_OC_LOADED;
  }

  void SaveProfile() {
    const auto name = AskForFileName(STR_OC_SAVE_PROFILE_QUERY);
    if (!name) return;
    size_t size = 0;
    uint8_t* bytes = nullptr;
    const bool produced = !EFI_ERROR(provider_(kProduceProfile, &size, &bytes)) && bytes;
    SaveFile(*name + u".CMO", produced ? uefi::Buffer::Adopt(bytes, size) : uefi::Buffer());
  }

  void SaveSettingsText() {
    const auto name = AskForFileName(STR_OC_SAVE_TEXT_QUERY);
    if (name) SaveFile(*name + u"_setting.txt", ElementBytes(BuildSettingsText()));
  }

  // Without content, a file of that name stays as it is.
  void SaveFile(const std::u16string& name, ByteSpan content) {
    const std::u16string path = browser_.path() + name;
    switch (content.empty() ? WriteResult::kNotWritten : WriteFileBuffer(browser_.volumes(), path, content)) {
      case WriteResult::kWritten:
        return ShowMessageBox(STR_OC_SAVED, engine::FormatText(engine::OwnString(STR_OC_SAVED_AS), path));
      case WriteResult::kNotCreated:
        return ShowMessageBox(STR_OC_SHORT_TITLE, STR_DRIVE_NOT_SUPPORTED);
      case WriteResult::kNotWritten:
        return ShowMessageBox(STR_OC_TITLE, STR_OC_SAVE_FAILED);
      case WriteResult::kDriveGone:
        return ShowMessageBox(STR_OC_TITLE, STR_DRIVE_GONE);
    }
  }

  const OC_PROFILE_PROVIDER provider_;
  FileBrowser browser_{FileBrowser::Drives::kUsb, kExtensions,
                       [this](const std::u16string& path) { OnOcFileChosen(path); }};
};

}  // namespace
}  // namespace setupapp

EFI_STATUS engine::LaunchOcProfile(OC_PROFILE_PROVIDER provider) {
  return provider ? setupapp::OcProfileDialog(provider).ShowOcProfileDialog() : EFI_INVALID_PARAMETER;
}
