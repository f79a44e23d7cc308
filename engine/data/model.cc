#include "engine/data/model.h"

#include <algorithm>
#include <utility>

#include "engine/data/engine_state.h"
#include "engine/data/model_state.h"

namespace engine {
namespace {

ModelState& Model() { return EngineState::Current().model; }
CompiledModel& Compiled() { return Model().compiled; }
LiveModel& Live() { return Model().live; }

template <typename Record>
Record* RecordAt(const std::vector<std::unique_ptr<Record>>& table, size_t index) {
  return index < table.size() ? table[index].get() : nullptr;
}

// Rules and reset buttons keep other numbers in the place of the question id.
bool HasQuestionId(const CONTROL_RECORD& control) {
  return control.question_id != 0 && control.type != ControlType::kRule &&
         control.type != ControlType::kResetButton && !control.IsValidation();
}

PAGE_RECORD& Settle(PAGE_RECORD& page, size_t index) {
  page.index = static_cast<uint16_t>(index);
  const CONTROL_RECORD* subject = nullptr;
  for (CONTROL_RECORD* control : page.controls) {
    control->page = page.index;
    if (control->IsValidation()) {
      control->subject = subject;
    } else {
      subject = control;
    }
    if (page.hii_handle && HasQuestionId(*control)) Live().questions.Add(*control, page.hii_handle);
  }
  return page;
}

}  // namespace

void QuestionIndex::Add(CONTROL_RECORD& control, EFI_HII_HANDLE owner) {
  buckets_.resize(kBuckets);
  buckets_[control.question_id % kBuckets].push_back({owner, &control, control.question_id, control.page});
}

void QuestionIndex::Remove(const CONTROL_RECORD& control) {
  if (buckets_.empty()) return;
  std::erase_if(buckets_[control.question_id % kBuckets],
                [&](const Entry& entry) { return entry.control == &control; });
}

CONTROL_RECORD* QuestionIndex::Find(const PAGE_RECORD& page, uint16_t id) const {
  if (buckets_.empty()) return nullptr;
  const Entry* elsewhere = nullptr;
  for (const Entry& entry : buckets_[id % kBuckets]) {
    if (entry.id != id || entry.owner != page.hii_handle) continue;
    if (entry.page == page.index) return entry.control;
    if (!elsewhere || entry.page < elsewhere->page) elsewhere = &entry;
  }
  return elsewhere ? elsewhere->control : nullptr;
}

void SetCompiledModel(CompiledModel compiled) {
  Compiled() = std::move(compiled);
  RestoreCompiledModel();
}

const CompiledModel& GetCompiledModel() { return Compiled(); }

uint16_t& AttachPageIndex() { return Model().attach_page; }

std::span<const std::unique_ptr<PAGE_RECORD>> Pages() { return Live().pages; }
std::span<const std::unique_ptr<VARIABLE_RECORD>> Variables() { return Live().variables; }

PAGE_RECORD* GetPageRecord(size_t index) { return RecordAt(Live().pages, index); }
VARIABLE_RECORD* GetVariableRecord(size_t index) { return RecordAt(Live().variables, index); }
const FORMSET_RECORD* GetFormSetRecord(size_t index) { return RecordAt(Live().form_sets, index); }

CONTROL_RECORD* GetPageControl(size_t page, size_t position) {
  const PAGE_RECORD* record = GetPageRecord(page);
  return record && record->hii_handle && position < record->controls.size() ? record->controls[position]
                                                                            : nullptr;
}

size_t GetPageControlCount(size_t page) {
  const PAGE_RECORD* record = GetPageRecord(page);
  return record ? record->controls.size() : 0;
}

bool IsPageFlagSet(size_t page) {
  const PAGE_RECORD* record = GetPageRecord(page);
  return record && record->Has(kPageModal);
}

EFI_GUID GetFormSetGuid(const PAGE_RECORD& page) {
  const FORMSET_RECORD* form_set = GetFormSetRecord(page.form_set);
  return form_set ? form_set->guid : EFI_GUID{};
}

PAGE_RECORD* FindPageOfForm(const EFI_GUID& form_set, uint16_t form_id) {
  for (const auto& page : Live().pages) {
    if (page->hii_handle && page->form_id == form_id && GetFormSetGuid(*page) == form_set) return page.get();
  }
  return nullptr;
}

PAGE_RECORD* FindPageOfFormSet(const EFI_GUID& form_set) {
  for (const auto& page : Live().pages) {
    if (page->hii_handle && GetFormSetGuid(*page) == form_set) return page.get();
  }
  return nullptr;
}

CONTROL_RECORD* FindQuestion(size_t page, uint16_t question_id) {
  const PAGE_RECORD* record = GetPageRecord(page);
  return record && record->hii_handle ? Live().questions.Find(*record, question_id) : nullptr;
}

void ClearLiveModel() { Live() = {}; }

void RestoreCompiledModel() {
  ClearLiveModel();
  for (const VARIABLE_RECORD& variable : Compiled().variables) AddVariableRecord(variable);
  for (const FORMSET_RECORD& form_set : Compiled().form_sets) AddFormSetRecord(form_set);
  for (const CompiledModel::Page& compiled : Compiled().pages) {
    PAGE_RECORD page = compiled.record;
    for (const auto& control : compiled.controls) page.controls.push_back(&AddControlRecord(control.record));
    AddPageRecord(std::move(page));
  }
}

uint32_t AddVariableRecord(VARIABLE_RECORD variable) {
  auto& variables = Live().variables;
  variables.push_back(std::make_unique<VARIABLE_RECORD>(std::move(variable)));
  return static_cast<uint32_t>(variables.size() - 1);
}

uint16_t AddFormSetRecord(const FORMSET_RECORD& form_set) {
  auto& form_sets = Live().form_sets;
  form_sets.push_back(std::make_unique<FORMSET_RECORD>(form_set));
  return static_cast<uint16_t>(form_sets.size() - 1);
}

CONTROL_RECORD& AddControlRecord(CONTROL_RECORD control, bool reuse_freed) {
  LiveModel& live = Live();
  if (reuse_freed && live.reused_controls < live.freed_controls.size()) {
    return *live.freed_controls[live.reused_controls++] = std::move(control);
  }
  return *live.controls.emplace_back(std::make_unique<CONTROL_RECORD>(std::move(control)));
}

PAGE_RECORD& AddPageRecord(PAGE_RECORD page) {
  auto& pages = Live().pages;
  pages.push_back(std::make_unique<PAGE_RECORD>(std::move(page)));
  return Settle(*pages.back(), pages.size() - 1);
}

PAGE_RECORD& MovePageIntoSlot(uint16_t slot, PAGE_RECORD page) {
  return Settle(*Live().pages[slot] = std::move(page), slot);
}

void FreePage(PAGE_RECORD& page) {
  LiveModel& live = Live();
  auto& freed = live.freed_controls;
  freed.erase(freed.begin(), freed.begin() + std::exchange(live.reused_controls, 0));

  for (CONTROL_RECORD* control : page.controls) {
    live.questions.Remove(*control);
    control->hii_handle = nullptr;
    control->question = {};
    control->conditions.clear();
    freed.push_back(control);
  }
  page.hii_handle = nullptr;
  page.freed = true;
}

}  // namespace engine
