#include "setupapp/dialogs/boot_menu.h"

#include "post/boot/boot_entries.h"
#include "post/boot/launch.h"
#include "setupapp/dialogs/dialog_style.h"
#include "setupapp/dialogs/message_box.h"
#include "setupapp/session/launch_screen.h"
#include "setupapp/session/session_state.h"
#include "strings/dialogs.h"
#include "strings/text_screen.h"

namespace setupapp {
namespace {

using namespace ui;
using namespace ui::style;

struct BootMenu {
  std::vector<std::u16string> names;
  std::vector<size_t> entries;  // the boot entry of each row
  NodeTree page;
};

BootMenu& State() { return SessionState<BootMenu>(); }

void OnBootMenuList(const WidgetValue& row) { BootFromSetup(State().entries[row.number()]); }

Node BuildBootMenuPopup() {
  return DialogPage().Holding({
      DialogBand(kDialogTop, 360),
      DialogTitle(STR_BOOT_MENU, {At(256, 239), Width(512)}),
      DialogRule({At(256, 268), Width(512)}),
      Node(NODE_TYPE_LIST_BOX, {Use(kPopupListStyle), Frame(256, 280, 512, 240), ListAutoSize(false)})
          .Options([] { return State().names; }, [] { return 0; })
          .OnChange(OnBootMenuList),
      Button(STR_BUTTON_CANCEL, ShowCurrentPage, {At(638, 540)}),
  });
}

}  // namespace

void BootFromSetup(size_t entry) {
  RunOutsideSetup([entry] { post::LaunchListedBootEntry(entry); });
  ShowCurrentPage();
}

void ShowBootMenu() {
  BootMenu& menu = State() = {};
  for (size_t entry = 0, count = post::GetBootEntryCount(); entry < count; ++entry) {
    auto name = post::GetBootEntryName(entry);
    if (!name || post::IsBootEntryDisabled(entry)) continue;
    menu.names.push_back(std::move(*name));
    menu.entries.push_back(entry);
  }
  if (menu.entries.empty()) return ShowMessageBox(STR_BOOT_MENU, STR_NO_BOOTABLE_DEVICES);
  menu.page = BuildBootMenuPopup();
  ShowPageNode(*menu.page);
}

}  // namespace setupapp
