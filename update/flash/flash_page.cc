#include "update/flash/flash_page.h"

#include "engine/core/driver_instance.h"
#include "engine/core/firmware.h"
#include "engine/strings/hii_strings.h"
#include "pictures/flash.h"
#include "setupapp/boardinfo/identity.h"
#include "setupapp/dialogs/message_box.h"
#include "setupapp/dialogs/save_settings.h"
#include "setupapp/nodes/refresh.h"
#include "setupapp/session/session_state.h"
#include "setupapp/tools/file_browser.h"
#include "setupapp/tools/tool_style.h"
#include "setupapp/upcalls.h"
#include "strings/flash.h"
#include "uefi/hob.h"
#include "uefi/platform/tool_variables.h"
#include "uefi/protocols/status_code.h"
#include "uefi/text.h"
#include "uefi/variables.h"
#include "ui/text/text_layout.h"
#include "ui/theme.h"
#include "ui/widgets/progress_bar.h"
#include "update/flash/image_update.h"
#include "update/flash/internet_update.h"
#include "update/flash/method_page.h"
#include "update/net/connection.h"

namespace update {
namespace {

using namespace setupapp;
using namespace ui;
using namespace ui::style;

constexpr std::u16string_view kImageExtensions[] = {u".cap", u".CAP"};
constexpr uint32_t kFolderListUsedCode = 0x03029009;
constexpr Rect kPathLineFrame = {32, 204, 960, 32};
constexpr int kPathLineFontSize = 14;

struct FlashTool {
  std::optional<FileBrowser> browser;
  FirmwareIdentity image;
  std::u16string image_name;
  bool writing = false;

  WeakNode saved_page;
  WeakNode progress_bar;
  NodeTree page;
};

FlashTool& State() { return SessionState<FlashTool>(); }

// Asked once per boot, before the driver of some image takes the service's place.
const FirmwareIdentity& RunningFirmware() {
  static const FirmwareIdentity running = [] {
    const auto reported = ReadFirmwareIdentity();
    if (!reported) return FirmwareIdentity();
    return FirmwareIdentity{reported->model, uefi::ToUcs2(kBiosVersion), uefi::ToUcs2(kBiosDate)};
  }();
  return running;
}

bool IsWriting() { return State().writing; }
bool IsIdle() { return !State().writing; }

void LeaveFlashUtility() {
  if (!RunConfirmBox(STR_FLASH_BOX_TITLE, STR_FLASH_LEAVE_QUERY)) return;
  // A link kept for the next check would carry the rest of the boot's traffic, in a PPPoE session too.
  if (IsNetworkConnected()) DisconnectNetwork();
  // Such a boot has no setup to return to.
  if (uefi::IsFlashBoot(engine::Handles().hob_list)) ResetSystemCold();
  if (State().saved_page) EnterPage(*State().saved_page);
}

// The line has room for one row. A longer path loses its start, since its end is what the user chose.
std::u16string FitPathLine(const std::u16string& caption, const std::u16string& path) {
  constexpr char16_t kEllipsis = u'\u2026';
  CTextLayout layout;
  layout.SetText(caption + kEllipsis + path);
  layout.Arrange({.font_size = kPathLineFontSize, .multi_line = false},
                 {0, 0, kPathLineFrame.width, kPathLineFrame.height});
  const size_t path_start = caption.size() + 1;
  const size_t end = path_start + path.size();
  const int caption_width = layout.MeasureTextRun(0, caption.size());
  if (caption_width + layout.MeasureTextRun(path_start, end) <= kPathLineFrame.width) return caption + path;

  const int room = kPathLineFrame.width - layout.MeasureTextRun(0, path_start);
  size_t cut = path_start;
  while (cut < end && layout.MeasureTextRun(cut, end) > room) ++cut;
  return caption + kEllipsis + path.substr(cut - path_start);
}

std::u16string PathLine() {
  return FitPathLine(engine::OwnString(STR_FLASH_FILE_PATH), State().browser->path() + State().image_name);
}

EFI_STRING_ID InternetCaption() { return IsNetworkConnected() ? STR_FLASH_ONLINE : STR_FLASH_OFFLINE; }

// `identity` outlives the page.
Node IdentityPanel(EFI_STRING_ID heading, const FirmwareIdentity& identity, int x) {
  const auto line = [](EFI_STRING_ID caption, const std::u16string& value, int y) {
    return Label([caption, &value] { return engine::OwnString(caption) + value; }, {Frame(16, y, 456, 24)});
  };
  return ToolPanel(heading, {x, 88, 488, 112})
      .Holding({
          line(STR_FLASH_MODEL, identity.model, 36),
          line(STR_FLASH_VERSION, identity.version, 60),
          line(STR_FLASH_DATE, identity.date, 84),
      });
}

// The platform hears of every choice in it.
Node FolderList(const PropertyList& style) {
  Node list = State().browser->BuildFolderList(style);
  auto choose = [choose = std::move(list->item.on_change)](const WidgetValue& row) {
    uefi::ReportStatusCode(engine::kFrontEndStatusCode, kFolderListUsedCode);
    choose(row);
  };
  return std::move(list).OnChange(std::move(choose));
}

// clang-format off
Node WithBrowser(Node page) {
  page = std::move(page).Holding({
      Label(PathLine, {Frame(kPathLineFrame.x, kPathLineFrame.y, kPathLineFrame.width, kPathLineFrame.height),
                       FontSize(kPathLineFontSize), TextVAlign(Align::kCentre)}),
      ToolPanel(STR_FLASH_DRIVE, {16, 240, 280, 400}),
      Panel({Frame(32, 288, 20, 20), Image(pictures::kSmallDrive)}),
      Label(STR_FLASH_STORAGE, {Frame(60, 284, 220, 28), TextVAlign(Align::kCentre)}),
      ToolPanel(STR_FLASH_FOLDER, {312, 240, 696, 400}),
  });
  if (State().browser->HasDrives()) {
    page = std::move(page).Holding({
        State().browser->BuildDriveList({Frame(32, 316, 248, 236)}),
        FolderList({Frame(328, 280, 664, 340)}),
    });
  }
  return std::move(page).Holding({
      Panel({Frame(32, 574, 248, 1), BackColour(kLineGrey)}),
      Panel({Frame(32, 596, 20, 20), Image(pictures::kSmallGlobe)}),
      Button(InternetCaption, StartInternetUpdate, {Frame(60, 589, 220, 35)}),
  });
}

Node BuildFlashPage() {
  Node page = ToolPage(STR_FLASH_TITLE).OnCancel(LeaveFlashUtility).Holding({
      IdentityPanel(STR_FLASH_RUNNING, RunningFirmware(), 16),
      IdentityPanel(STR_FLASH_FILE, State().image, 520),
  });
  return WithBrowser(std::move(page)).Holding({
      ToolPanel(STR_FLASH_HELP, {16, 656, 992, 96}).ShownIf(IsIdle).Holding({
          Label(STR_FLASH_KEYS, {At(16, 44), Width(800), TextColour(kLightGrey)}),
      }),
      Button(STR_FLASH_EXIT, LeaveFlashUtility, {At(862, 692)}).ShownIf(IsIdle),
      ToolPanel(STR_FLASH_PROCESSING, {16, 656, 992, 96}).ShownIf(IsWriting).Holding({
          Node(NODE_TYPE_PROGRESS, {Frame(16, 44, 960, 28)})
              .Model(MODEL_KIND_PROGRESS).Value(VALUE_KIND_S64, [] { return 0; }).Into(State().progress_bar),
      }),
  });
}
// clang-format on

void OpenFlashPage() {
  FlashTool& tool = State();
  if (!tool.page || CurrentPage() != tool.page.get()) tool.saved_page = CurrentPage();
  tool.page.reset();
  tool.browser.emplace(FileBrowser::Drives::kAll, kImageExtensions,
                       [](const std::u16string& path) { UpdateFromFile(State().browser->volumes(), path); });
  tool.page = BuildFlashPage();
  EnterPage(*tool.page);
}

}  // namespace

void ShowFlashPage() {
  MarkNodeTextsDirty(*State().page);
  ReturnToPage(*State().page);
}

void ShowDriveList() { ShowPageNode(*State().page, State().browser->drive_list()); }

void ShowImageFileInfo(const FirmwareIdentity& image) {
  State().image = image;
  UpdateNodes(*State().page);
}

void ShowImageName(std::u16string name) { State().image_name = std::move(name); }

void ShowFlashProgress() {
  State().writing = true;
  ShowFlashPage();
  DrawNow();
}

void DrawFlashProgress(uint32_t done, uint32_t total) {
  auto* bar = State().progress_bar->widget<CProgressWidget>();
  bar->SetFullScale(total);
  bar->SetValue(done);
  DrawNow();
}

void HideFlashProgress() {
  State().writing = false;
  State().image_name.clear();
  ShowFlashPage();
}

}  // namespace update

void setupapp::EnterFlashUtility() {
  // First of all, since a capsule's update does not come back.
  uefi::WriteVariable(kEnterKyUpdateName, kEnterKyUpdateGuid, uefi::kPersistent, BytesOf(uint8_t{0}));
  update::OpenFlashPage();
  update::FlashCapsuleOnBoot();
  if (!uefi::IsFlashBoot(engine::Handles().hob_list)) update::ShowMethodPage();
}
