#include "engine/ifr/references.h"

#include <algorithm>
#include <utility>

#include "engine/ifr/form_sets.h"
#include "engine/strings/hii_strings.h"
#include "uefi/protocols/hii_config_access.h"

namespace engine {
namespace {

// Whether following the parents from `page` goes round in a circle that the first page is not on.
bool LeadsIntoCycle(const PAGE_RECORD* page, const PAGE_RECORD& first, size_t page_count) {
  for (size_t step = 0; step < page_count && page != &first; ++step) page = GetPageRecord(page->parent);
  return page != &first;
}

const PAGE_RECORD* FindPageOfDevice(const CONTROL_RECORD& control, EFI_STRING_ID device_path) {
  const auto text = device_path ? GetHiiString(control.hii_handle, device_path) : std::nullopt;
  if (!text || text->empty()) return nullptr;
  for (const auto& page : Pages()) {
    if (GetHiiHandleDevicePathText(page->hii_handle) == text) return page.get();
  }
  return nullptr;
}

// A REF without a form id has its target as its value.
void ResolveValueReference(CONTROL_RECORD& control) {
  if (control.standard_default.size() != sizeof(EFI_HII_REF)) return;
  const auto target = ByteReader(control.standard_default).Read<EFI_HII_REF>();
  const EFI_GUID form_set = target.FormSetGuid;

  control.destination_page = control.page;
  const PAGE_RECORD* page = target.DevicePath ? FindPageOfDevice(control, target.DevicePath)
                                              : FindPageOfForm(form_set, target.FormId);
  if (!page) return;
  for (const CONTROL_RECORD* candidate : page->controls) {
    if (candidate->question_id != target.QuestionId) continue;
    control.destination_page = page->index;
    control.destination_question = target.QuestionId;
  }
}

// Whether `ancestor` is the page itself or lies above it.
bool IsAtOrBelow(const PAGE_RECORD* page, const PAGE_RECORD& ancestor) {
  for (size_t step = 0; step < Pages().size() && page && page->index != kRootPage; ++step) {
    if (page == &ancestor) return true;
    page = GetPageRecord(page->parent);
  }
  return false;
}

void ResolveReference(const PAGE_RECORD& page, CONTROL_RECORD& control) {
  const IfrOp ref = control.question;
  if (!ref.Has(ifr::kRefFormId)) return ResolveValueReference(control);
  control.destination_question = ref[ifr::kRefQuestionId];
  if (!ref.Has(ifr::kRefFormSet)) return;

  PAGE_RECORD* target = FindPageOfForm(ref[ifr::kRefFormSet], ref[ifr::kRefFormId]);
  // A link back to a page above must not become its parent, or going back would never end.
  if (target && !IsAtOrBelow(&page, *target)) target->parent = page.index;

  if (ref.Has(ifr::kRefDevicePath)) {
    const PAGE_RECORD* device_page = FindPageOfDevice(control, ref[ifr::kRefDevicePath]);
    control.destination_page = device_page ? device_page->index : page.index;
    return;
  }
  if (!target) target = FindPageOfForm(GetFormSetGuid(page), ref[ifr::kRefFormId]);
  if (target) control.destination_page = target->index;
}

}  // namespace

void MapFormSetForms(std::span<PAGE_RECORD* const> pages) {
  if (pages.empty()) return;
  const PAGE_RECORD& first = *pages.front();
  for (PAGE_RECORD* page : pages.subspan(1)) page->parent = first.index;

  // Cycles are cut in the order in which the forms are first mentioned.
  std::vector<PAGE_RECORD*> mentioned;
  for (PAGE_RECORD* page : pages) {
    mentioned.push_back(page);
    for (CONTROL_RECORD* control : page->controls) {
      if (!control->question.Is(IfrOpcode::kRef)) continue;
      const auto target = std::ranges::find(pages, control->question[ifr::kRefFormId], &PAGE_RECORD::form_id);
      control->destination_page = target == pages.end() ? kRootPage : (*target)->index;
      if (target == pages.end() || *target == &first || *target == page) continue;
      if (std::exchange((*target)->parent, page->index) == first.index) mentioned.push_back(*target);
    }
  }
  for (PAGE_RECORD* page : mentioned) {
    if (LeadsIntoCycle(page, first, pages.size())) page->parent = first.index;
  }
}

void ResolveReferences() {
  for (const auto& page : Pages()) {
    if (!page->hii_handle) continue;
    for (CONTROL_RECORD* control : page->controls) {
      if (control->question.Is(IfrOpcode::kRef)) ResolveReference(*page, *control);
    }
  }
}

}  // namespace engine
