#include "setupapp/tools/secure_erase_page.h"

#include "engine/core/driver_instance.h"
#include "engine/strings/format.h"
#include "engine/strings/hii_strings.h"
#include "pictures/tools.h"
#include "post/upcalls.h"
#include "setupapp/advanced/bars.h"
#include "setupapp/dialogs/message_box.h"
#include "setupapp/nodes/refresh.h"
#include "setupapp/session/session_state.h"
#include "setupapp/tools/ssd_drives.h"
#include "strings/secure_erase.h"
#include "strings/text_screen.h"
#include "uefi/event.h"
#include "uefi/handles.h"
#include "uefi/platform/post_manager.h"
#include "uefi/platform/setup_layout.h"
#include "uefi/platform/tool_variables.h"
#include "uefi/reset.h"
#include "uefi/variables.h"
#include "ui/core/application.h"
#include "ui/theme.h"

namespace setupapp {
namespace {

using namespace ui;
using namespace ui::style;
namespace ata = uefi::ata;

struct SecureErasePage {
  // Not resized while the page exists: its rows refer to the entries.
  std::vector<SSD_DRIVE_ENTRY> drives;
  WeakNode previous_page;
  WeakNode rows;
  WeakNode exit_button;
  NodeTree page;
};

SecureErasePage& State() { return SessionState<SecureErasePage>(); }

// ---- Erasing

// The erase command keeps the setup's loop waiting, so a timer draws the box.
EraseResult StartSecureErase(SSD_DRIVE_ENTRY& drive) {
  constexpr size_t kComplete = 100;
  const auto* manager = uefi::Locate<POST_MANAGER_PROTOCOL>();
  if (!manager) return EraseDrive(drive);

  const std::u16string title = engine::OwnString(STR_ERASE_TITLE);
  void* box = nullptr;
  const auto show = [&](uint8_t action, const char16_t* message, size_t percent) {
    manager->ShowPostProgressBox(action, title.c_str(), message, nullptr, percent, &box, nullptr);
  };
  const uint64_t total = drive.erase_seconds;
  uint64_t elapsed = 0;
  const auto tick = [&] {
    elapsed = std::min(elapsed + 1, total);
    show(POST_MANAGER_PROTOCOL::kProgressUpdate, title.c_str(), elapsed * kComplete / total);
  };

  show(POST_MANAGER_PROTOCOL::kProgressOpen, u"", 0);
  uefi::Event timer = uefi::Event::Timer(tick, TPL_NOTIFY);
  timer.StartPeriodic(uefi::Seconds(1));
  const EraseResult result = EraseDrive(drive);
  timer.Close();
  show(POST_MANAGER_PROTOCOL::kProgressUpdate, title.c_str(), kComplete);
  show(POST_MANAGER_PROTOCOL::kProgressClose, u"", kComplete);
  return result;
}

void ResetWithDrives() { uefi::ResetAndWait(EfiResetPlatformSpecific, BytesOf(kDriveResetGuid)); }

// Only a reset thaws a drive. Without the variable, setup would not come back to this page.
void RequestSecureErase() {
  constexpr uint8_t kPending = 1;
  if (EFI_ERROR(uefi::WriteVariable(kSecureEraseName, kSecureEraseGuid, uefi::kPersistentRuntime,
                                    BytesOf(kPending)))) {
    return ShowMessageBox(STR_ERROR, STR_ERASE_CANNOT_RESUME);
  }
  ResetWithDrives();
}

bool Ask(EFI_STRING_ID message, BoxFocus focus = BoxFocus::kFirst) {
  return RunConfirmBox(u"", message, BoxButtons::kOkCancel, focus);
}

void ShowEraseResult(EraseResult result) {
  if (result == EraseResult::kErased) {
    Ask(STR_ERASE_COMPLETED);
    ResetWithDrives();
  } else if (result == EraseResult::kFrozen) {
    if (Ask(STR_ERASE_FROZEN)) RequestSecureErase();
  } else {
    Ask(result == EraseResult::kRefused ? STR_ERASE_LOCKED : STR_ERASE_UNSUPPORTED);
  }
}

void SelectEraseDrive(SSD_DRIVE_ENTRY& drive) {
  if (!drive.Is(ata::kSupported)) return;
  const bool is_ready = !drive.Is(ata::kFrozen) && !drive.Is(ata::kLocked);
  if (!Ask(is_ready ? STR_ERASE_FIRST_WARNING : STR_ERASE_BACKUP_WARNING)) return;
  if (drive.Is(ata::kFrozen)) return ShowEraseResult(EraseResult::kFrozen);
  if (!Ask(STR_ERASE_LAST_WARNING, BoxFocus::kSecond)) return;

  const EraseResult result = StartSecureErase(drive);
  UpdateNodes(*State().page);
  ShowEraseResult(result);
}

// ---- The page

void AskLeaveSecureErase() {
  const bool leave = RunConfirmBox(STR_ERASE_TITLE, STR_ERASE_LEAVE_QUERY, BoxButtons::kYesNo);
  if (leave && State().previous_page) EnterPage(*State().previous_page);
}

// Of the function keys, only the screen capture works here.
void SecureEraseKeyHandler(Notification& key) {
  const uint16_t scan_code = GetUiApplication().GetKeyData().Key.ScanCode;
  key.handled = scan_code != SCAN_F12;
  if (scan_code == SCAN_ESC) AskLeaveSecureErase();
}

EFI_STRING_ID StateText(const SSD_DRIVE_ENTRY& drive) {
  if (!drive.Is(ata::kSupported)) return STR_ERASE_STATE_UNSUPPORTED;
  if (drive.Is(ata::kFrozen)) return STR_ERASE_STATE_FROZEN;
  return drive.Is(ata::kEnabled) && drive.Is(ata::kLocked) ? STR_ERASE_STATE_LOCKED : STR_ERASE_STATE_READY;
}

std::u16string SizeText(const SSD_DRIVE_ENTRY& drive) {
  constexpr uint64_t kTenthOfGigabyte = 100'000'000;
  if (!drive.capacity) return u"";
  const uint64_t tenths = *drive.capacity / kTenthOfGigabyte;
  return engine::FormatText(u"%ld.%ldGB", tenths / 10, tenths % 10);
}

// A click on any cell chooses the drive. The first alone takes the focus, so that a row is one stop.
Node BuildDriveRow(SSD_DRIVE_ENTRY& drive) {
  const auto cell = [&drive](NODE_TYPE type, int width, NodeText text) {
    return Node(type, {Width(width), AutoHeight(), FontSize(14), TextColour(kWhite)})
        .Text(std::move(text))
        .OnActivate([&drive](LayoutNode& node) {
          FocusNode(*node.parent);
          SelectEraseDrive(drive);
        });
  };
  return Node(NODE_TYPE_PLACEMENT,
              {Sized(1024, 30), LayoutMargins(50, 5), BackColour(Look::kFocused, kDeepAccent),
               BackColour(Look::kHovered, kRaisedGrey)})
      .Holding({
          cell(NODE_TYPE_SELECTABLE_ITEM, 110, engine::FormatText(u"P%d", drive.device->port + 1)),
          cell(NODE_TYPE_LABEL, 290, drive.model),
          cell(NODE_TYPE_LABEL, 180, [&drive] { return StateText(drive); }),
          cell(NODE_TYPE_LABEL, 393, SizeText(drive)),
      });
}

Node ColumnHeader(EFI_STRING_ID text, int x, int width) {
  return Label(text, {At(x, 155), Width(width), FontSize(18), TextColour(kAmber)});
}

// clang-format off
Node BuildSecureErasePage(SecureErasePage& state) {
  std::vector<Node> rows;
  for (SSD_DRIVE_ENTRY& drive : state.drives) rows.push_back(BuildDriveRow(drive));
  return Node(NODE_TYPE_PAGE, {Frame(0, 0, 1024, 768), BackColour(kBackdrop)}).OnKey(SecureEraseKeyHandler).Holding({
      HeaderBar(STR_ERASE_HEADER, {}),
      Label(STR_ERASE_TITLE, {At(34, 100), Width(600), FontSize(24)}),
      Panel({Frame(0, 148, 1024, 410), BackColour(kWellGrey)}),
      ColumnHeader(STR_ERASE_PORT, 50, 110),
      ColumnHeader(STR_ERASE_NAME, 160, 290),
      ColumnHeader(STR_ERASE_STATUS, 450, 180),
      ColumnHeader(STR_ERASE_CAPACITY, 630, 360),
      Panel({Frame(0, 185, 1024, 1), BackColour(kLineGrey)}),
      Node(NODE_TYPE_VERTICAL_LIST, {Frame(0, 190, 1024, 360)}).Into(state.rows).Holding(std::move(rows)),
      Panel({Frame(11, 619, 26, 26), Image(pictures::kWarning)}),
      Label(STR_ERASE_NOTE, {At(50, 607), Width(964), FontSize(13)}),
      Button(STR_ERASE_EXIT, AskLeaveSecureErase, {Frame(885, 714, 129, 35)}).Into(state.exit_button),
  });
}
// clang-format on

}  // namespace

void SecureEraseAction() {
  // The stored mode is the one that the controller runs in.
  const auto setup = uefi::ReadVariable(kSetupName, kSetupGuid);
  if (!setup || setup->size() <= setup_field::kSataMode) return;
  if ((*setup)[setup_field::kSataMode] != kSataAhci)
    return ShowMessageBox(STR_ERASE_TITLE, STR_ERASE_RAID_MODE);

  SecureErasePage& state = State();
  state.previous_page = CurrentPage();
  state.page.reset();
  state.drives = EnumerateSecureEraseDrives();
  state.page = BuildSecureErasePage(state);
  EnterPage(*state.page);
  FocusNode(state.drives.empty() ? *state.exit_button : *state.rows);
}

}  // namespace setupapp

void post::ReadSecureEraseFlag() {
  if (uefi::ReadVariableAs<uint8_t>(kSecureEraseName, kSecureEraseGuid).value_or(0)) {
    engine::SetEnterSetupRequested(true);
  }
}
