#include "setupapp/advanced/form_map.h"

#include <algorithm>

#include "engine/ifr/form_sets.h"
#include "setupapp/settings.h"
#include "uefi/platform/board_forms.h"

namespace setupapp {
namespace {

using engine::PAGE_RECORD;

constexpr uint16_t kFirstForm = 1;

const PAGE_RECORD* ParentOf(const PAGE_RECORD& page) {
  return page.parent == engine::kRootPage ? nullptr : engine::GetPageRecord(page.parent);
}

// The page and its ancestors, nearest first. A driver's references may lead in a circle.
std::vector<const PAGE_RECORD*> Lineage(const PAGE_RECORD* page) {
  std::vector<const PAGE_RECORD*> lineage;
  for (; page && std::ranges::count(lineage, page) == 0; page = ParentOf(*page)) lineage.push_back(page);
  return lineage;
}

}  // namespace

bool IsBoardForm(const PAGE_RECORD& page, uint16_t form_id) {
  return page.form_id == form_id && engine::GetFormSetGuid(page) == kBoardFormSetGuid;
}

bool HasFormMenu(const PAGE_RECORD& page) {
  if (!page.hii_handle || IsBoardForm(page, board_form::kRoot) || IsBoardForm(page, kMenulessForm))
    return false;
  const bool on_request = page.form_id == kFirstForm && engine::GetFormSetGuid(page) == kOnRequestFormSet;
  return !on_request || !engine::SendFormSelection().handles.empty();
}

bool IsTopLevelForm(const PAGE_RECORD& page) {
  const PAGE_RECORD* parent = ParentOf(page);
  return (!parent || IsBoardForm(*parent, board_form::kRoot)) && !page.Has(engine::kPageHidden) &&
         HasFormMenu(page);
}

std::vector<const PAGE_RECORD*> ListTopLevelForms() {
  std::vector<const PAGE_RECORD*> forms;
  for (const auto& page : engine::Pages()) {
    if (IsTopLevelForm(*page)) forms.push_back(page.get());
  }
  return forms;
}

const PAGE_RECORD* FindTopLevelForm(const PAGE_RECORD& page) {
  for (const PAGE_RECORD* above : Lineage(&page)) {
    if (IsTopLevelForm(*above)) return above;
  }
  return nullptr;
}

const ReturnFormList::Way* ReturnFormList::FindWayTo(uint16_t target) const {
  const auto way = std::ranges::find(ways_, target, &Way::target);
  return way == ways_.end() ? nullptr : &*way;
}

bool ReturnFormList::ShouldRememberReturnForm(uint16_t from, uint16_t target) const {
  const PAGE_RECORD* target_page = engine::GetPageRecord(target);
  const bool going_up = std::ranges::count(Lineage(engine::GetPageRecord(from)), target_page) > 0;
  if (!target_page || going_up) return false;
  return FindWayTo(target) || (target > from && target_page->parent != from);
}

void ReturnFormList::RememberReturnForm(uint16_t from, uint16_t target) {
  std::erase_if(ways_, [target](const Way& way) { return way.target == target; });
  ways_.push_back({from, target});
}

void ReturnFormList::Forget(uint16_t page) {
  std::erase_if(ways_, [page](const Way& way) { return way.from == page || way.target == page; });
}

uint16_t ReturnFormList::WayBackFrom(const PAGE_RECORD& page) const {
  const Way* way = FindWayTo(page.index);
  return way ? way->from : page.parent;
}

}  // namespace setupapp
