#include "engine/ifr/compiled_pages.h"

#include <algorithm>

#include "engine/ifr/form_set_parser.h"
#include "engine/ifr/question.h"
#include "engine/ifr/refresh_groups.h"
#include "engine/ifr/root_links.h"

namespace engine {
namespace {

// The length of its forms package is all that the build remembers of a form set.
bool IsUnchanged(const FORM_SET_ITEM& item) {
  const CompiledModel& compiled = GetCompiledModel();
  for (size_t index = 1; index < compiled.form_sets.size(); ++index) {
    if (compiled.form_sets[index] != item.identity) continue;
    if (index > compiled.form_set_lengths.size() ||
        compiled.form_set_lengths[index - 1] != item.package->size()) {
      return false;
    }
  }
  return true;
}

// The conditions from `first` on that are still open at `question`, or at the first validation condition when
// there is no question.
std::vector<IfrOp> EnclosingConditions(IfrOp first, IfrOp question) {
  std::vector<IfrOp> open;
  for (IfrOp op = first; op && op != question; op = op.Next()) {
    if (op.opens_scope()) open.push_back(op);
    if (!question && IsValidationCondition(op)) break;
    if (op.Is(IfrOpcode::kEnd) && !open.empty()) open.pop_back();
    if (open.empty()) break;
  }
  std::erase_if(open, [](IfrOp op) { return !IsDisplayCondition(op) && !IsValidationCondition(op); });
  return open;
}

void BindControl(CONTROL_RECORD& control, const CompiledModel::Control& compiled, const FORM_SET_ITEM& item) {
  control.hii_handle = item.hii_handle;
  if (compiled.question_offset) control.question = item.package->At(compiled.question_offset);
  if (compiled.condition_offset && control.type != ControlType::kRule) {
    const IfrOp first = item.package->At(compiled.question_offset + compiled.condition_offset);
    control.conditions = EnclosingConditions(first, control.question);
  }
  if (control.question.Is(IfrOpcode::kCheckBox)) control.type = GetCheckBoxType(control.question);

  VARIABLE_RECORD* variable = GetVariableRecord(control.variable);
  if (!variable) return;
  if (!variable->hii_handle) variable->hii_handle = item.hii_handle;
  if (IsQuestion(control.question) && !variable->Has(kVariableNameValue)) {
    control.offset = control.question[ifr::kVarStoreInfo];
  }
}

PAGE_RECORD& KeepPage(const CompiledModel::Page& compiled, const FORM_SET_ITEM* item) {
  PAGE_RECORD page = compiled.record;
  page.hii_handle = item ? item->hii_handle : nullptr;
  for (const CompiledModel::Control& control : compiled.controls) {
    page.controls.push_back(&AddControlRecord(control.record));
    if (item) BindControl(*page.controls.back(), control, *item);
  }

  PAGE_RECORD& added = AddPageRecord(std::move(page));
  RegisterRefreshGroups(added);
  LinkIfMainForm(added);
  return added;
}

}  // namespace

void AddCompiledPages() {
  const auto& compiled = GetCompiledModel().pages;
  if (compiled.empty()) return;

  // A form set that is parsed may have more pages than it had, or fewer, so those behind it move.
  std::vector<uint16_t> live_index(compiled.size(), kRootPage);
  std::vector<size_t> kept{kRootPage};
  for (size_t index = 1; index < compiled.size(); ++index) {
    const PAGE_RECORD& page = compiled[index].record;
    FORM_SET_ITEM* item = FindFormSetItemForForm(page);
    if (item && !IsUnchanged(*item)) {
      if (!item->handled) ParseFormSet(*item);
      const PAGE_RECORD* parsed = FindPageOfForm(item->identity.guid, page.form_id);
      if (parsed) live_index[index] = parsed->index;
      continue;
    }
    if (item) item->handled = true;
    live_index[index] = KeepPage(compiled[index], item).index;
    kept.push_back(index);
  }

  const auto renumber = [&](uint16_t& page) { page = page < live_index.size() ? live_index[page] : page; };
  for (const size_t index : kept) {
    PAGE_RECORD& page = *Pages()[live_index[index]];
    renumber(page.parent);
    for (size_t i = 0; i < compiled[index].controls.size(); ++i) renumber(page.controls[i]->destination_page);
  }
}

}  // namespace engine
