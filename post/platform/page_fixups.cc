// Where the board's pages stand among the others.
#include <algorithm>

#include "engine/data/model.h"
#include "engine/textbrowser/menu_bar.h"
#include "post/platform/setup_members.h"
#include "uefi/platform/board_forms.h"

namespace post {
namespace {

using Form = engine::RootPage;

constexpr Form kTopLevelForms[] = {
    {kBoardFormSetGuid, 10002}, {kBoardFormSetGuid, 10003}, {kBoardFormSetGuid, 10008},
    {kBoardFormSetGuid, 10009}, {kBoardFormSetGuid, 10012}, {kBoardFormSetGuid, 10014},
    {kBoardFormSetGuid, 10016}, {kBoardFormSetGuid, 10017},
};

constexpr Form kHiddenForms[] = {
    {kBoardFormSetGuid, 10001},
    {kBoardFormSetGuid, 10018},
    {"941BC855-BF7E-4FCB-882F-7AEAD15C9D47"_guid, 0},
    {"ACA9F304-21E2-4852-9875-7FF4881D67A5"_guid, 0},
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
