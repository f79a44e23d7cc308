#include "engine/textbrowser/navigation.h"

#include <algorithm>

#include "engine/core/firmware.h"
#include "engine/ifr/conditions.h"
#include "engine/strings/hii_strings.h"
#include "engine/textbrowser/frame_contents.h"
#include "engine/variables/save.h"
#include "strings/text_browser.h"
#include "uefi/handles.h"
#include "uefi/platform/post_manager.h"

namespace engine {

PageHistory::Form PageHistory::FormOf(size_t page) {
  const PAGE_RECORD* record = GetPageRecord(page);
  return record ? Form{record->hii_handle, record->form_id} : Form{};
}

void PageHistory::PageHistoryRecord(size_t from_page, size_t to_page) {
  if (from_page == to_page) return;
  if (forms_.empty()) forms_.push_back(FormOf(from_page));
  forms_.erase(std::find(forms_.begin(), forms_.end(), FormOf(to_page)), forms_.end());
  forms_.push_back(FormOf(to_page));
}

std::optional<size_t> PageHistory::PageHistoryFindPrevious(size_t page) const {
  const auto place = std::find(forms_.begin(), forms_.end(), FormOf(page));
  if (place == forms_.end() || place == forms_.begin()) return std::nullopt;
  for (const auto& candidate : Pages()) {
    if (candidate->hii_handle && FormOf(candidate->index) == place[-1]) return candidate->index;
  }
  return std::nullopt;
}

bool CheckPageInconsistency(const PAGE_RECORD& page) {
  // The user is never held on a page without being told why.
  if (!uefi::Locate<POST_MANAGER_PROTOCOL>()) return false;
  for (const CONTROL_RECORD* control : page.controls) {
    if (control->type != ControlType::kInconsistentIf) continue;
    if (EvaluateControlConditions(*control) != ConditionResult::kInconsistent) continue;
    const auto message = GetHiiString(control->hii_handle, control->conditions.back()[ifr::kError]);
    ShowNotice(OwnString(STR_INCONSISTENCY_ERROR), message.value_or(u""));
    return true;
  }
  return false;
}

void GoBackOrExit(Navigation& navigation, FrameContents& page_area) {
  const PAGE_RECORD* page = GetPageRecord(navigation.current_page);
  if (!page || page->parent == kRootPage) {
    navigation.exit = ExitWithoutSaving();
    return;
  }
  if (page->parent == page->index || CheckPageInconsistency(*page)) return;

  page_area.GoToTop();
  navigation.current_page = navigation.history.PageHistoryFindPrevious(page->index).value_or(page->parent);
  navigation.history.PageHistoryRecord(page->index, navigation.current_page);
  navigation.redraw = true;
}

}  // namespace engine
