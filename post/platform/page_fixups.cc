// Where the board's pages stand among the others.
#include <algorithm>

#include "engine/data/model.h"
#include "engine/textbrowser/menu_bar.h"
#include "post/platform/setup_members.h"
#include "uefi/platform/board_forms.h"

namespace post {
namespace {

using Form = engine::RootPage;

constexpr auto kTopLevelForms = [] {
  std::array<Form, std::size(board_form::kTabs)> forms{};
  std::ranges::transform(board_form::kTabs, forms.begin(), [](uint16_t id) {
    return Form{kBoardFormSetGuid, id};
  });
  return forms;
}();

constexpr Form kHiddenForms[] = {
    {kBoardFormSetGuid, board_form::kRoot},
    {kBoardFormSetGuid, board_form::kNeverShown},
    {kHiddenFormSets[0], 0},
    {kHiddenFormSets[1], 0},
};

}  // namespace

void FixupSetupControls() {
  engine::BrowserOptions::Current().root_pages = kTopLevelForms;
  for (const auto& page : engine::Pages()) {
    const Form form = {engine::GetFormSetGuid(*page), page->form_id};
    if (std::ranges::count(kTopLevelForms, form)) page->parent = engine::kRootPage;
    if (std::ranges::count(kHiddenForms, form)) {
      page->flags = (page->flags | engine::kPageHidden) & ~engine::kPageAttached;
    }
  }
}

}  // namespace post
