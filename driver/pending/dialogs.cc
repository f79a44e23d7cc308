// Temporary stand-ins.
#include "setupapp/dialogs/date_time_popup.h"
#include "setupapp/dialogs/edit_box.h"
#include "setupapp/dialogs/keyboard_bridge.h"
#include "setupapp/dialogs/message_box.h"
#include "setupapp/dialogs/popup_list.h"
#include "setupapp/dialogs/progress_box.h"
#include "setupapp/dialogs/save_settings.h"
#include "setupapp/dialogs/start_screen.h"

namespace setupapp {

[[gnu::weak]] bool RunConfirmBox(NodeText, NodeText, BoxButtons) { return false; }
[[gnu::weak]] void ShowMessageBox(NodeText, NodeText) {}
[[gnu::weak]] void OpenConfirmBox(NodeText, NodeText, Action, Action) {}
[[gnu::weak]] void OpenProgressBox(std::u16string_view, std::u16string_view, size_t) {}
[[gnu::weak]] void UpdateProgressBox(std::u16string_view, std::u16string_view, size_t) {}
[[gnu::weak]] void CloseProgressBox() {}
[[gnu::weak]] PopupChoice RunPopupList(NodeText, NodeText, std::vector<std::u16string>) { return {}; }
[[gnu::weak]] std::optional<std::u16string> RunEditBox(NodeText, NodeText, std::u16string_view, uint16_t) {
  return {};
}
[[gnu::weak]] void CommitPageChoices() {}
[[gnu::weak]] bool SaveSettings() { return false; }
[[gnu::weak]] void LeaveSetupAndReset() {}
[[gnu::weak]] void ResetSystemCold() {}
[[gnu::weak]] void EnterStartScreen() {}
[[gnu::weak]] void SaveTileLayout() {}
[[gnu::weak]] void OpenDateTimePopup() {}
[[gnu::weak]] void ToggleKeyboardWindow() {}
[[gnu::weak]] void CloseKeyboardWindow() {}

}  // namespace setupapp
