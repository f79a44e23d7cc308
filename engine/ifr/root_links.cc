#include "engine/ifr/root_links.h"

#include <algorithm>

#include "engine/data/engine_state.h"
#include "engine/ifr/form_sets.h"
#include "uefi/platform/board_forms.h"

namespace engine {
namespace {

// The compiled links give their question as an offset in a package of a FORM_SET and one REF for each link.
constexpr size_t kFirstRefOffset = FormsPackage::kHeaderSize + ifr::kFormSetClassGuid.offset;
constexpr size_t kRefSize = ifr::kRefQuestionId.offset;

// This link has two spacers in front of it, and the others have one.
constexpr size_t kLinkAfterWideGap = 7;

size_t& LinkCount() { return EngineState::Current().forms.root_link_count; }

void GiveRefOpcode(CONTROL_RECORD& link, EFI_STRING_ID prompt, EFI_STRING_ID help) {
  ByteWriter out;
  out.Write(IfrOpcode::kRef).U8(kRefSize).U16(prompt).U16(help).Zeros(kRefSize - out.size());
  link.cloned_opcodes = out.Take();
  link.question = IfrOp(link.cloned_opcodes);
}

CONTROL_RECORD& AddLink(EFI_HII_HANDLE hii_handle, uint16_t destination) {
  auto& controls = GetPageRecord(kRootPage)->controls;
  controls.insert(controls.end(), LinkCount()++ == kLinkAfterWideGap ? 2 : 1,
                  &AddControlRecord(GetCompiledModel().first_control.record));
  controls.push_back(&AddControlRecord(
      {.hii_handle = hii_handle, .type = ControlType::kRef, .destination_page = destination}));
  return *controls.back();
}

void BindCompiledLinks(PAGE_RECORD& root, const FORM_SET_ITEM& item, size_t ref_offset) {
  const IfrOp form_set = item.package->form_set();
  const auto& compiled = GetCompiledModel().pages.front().controls;
  for (size_t i = 0; i < compiled.size(); ++i) {
    CONTROL_RECORD& control = *root.controls[i];
    const bool is_link = compiled[i].question_offset == ref_offset;
    control.flags &= ~kControlVisible;
    if (is_link) GiveRefOpcode(control, form_set[ifr::kFormSetTitle], form_set[ifr::kFormSetHelp]);
    if (is_link || control.type == ControlType::kNone) control.hii_handle = item.hii_handle;
  }
}

}  // namespace

void AddRootPage() {
  LinkCount() = 0;
  const std::span pages = GetCompiledModel().pages;
  if (pages.empty()) {
    AddPageRecord({});
    return;
  }

  PAGE_RECORD& root = AddPageRecord(pages.front().record);
  for (const auto& control : pages.front().controls)
    root.controls.push_back(&AddControlRecord(control.record));

  size_t ref_offset = kFirstRefOffset;
  for (const CompiledModel::Page& page : pages.subspan(1)) {
    if (page.record.parent != kRootPage) continue;
    ++LinkCount();
    if (const FORM_SET_ITEM* item = FindFormSetItemForForm(page.record)) {
      BindCompiledLinks(root, *item, ref_offset);
      ref_offset += kRefSize;
    }
  }
}

void LinkFormSet(EFI_HII_HANDLE hii_handle, uint16_t first_page) {
  for (CONTROL_RECORD* link : GetPageRecord(kRootPage)->controls) {
    if (link->hii_handle != hii_handle || link->type != ControlType::kRef || link->question) continue;
    link->destination_page = first_page;
    link->flags |= kControlVisible;
    return;
  }
  AddLink(hii_handle, first_page);
}

void LinkIfMainForm(const PAGE_RECORD& page) {
  if (GetFormSetGuid(page) != kBoardFormSetGuid || std::ranges::count(board_form::kTabs, page.form_id) == 0)
    return;
  GiveRefOpcode(AddLink(page.hii_handle, page.index), page.title, 0);
}

void UnlinkFormSet(EFI_HII_HANDLE hii_handle) {
  for (CONTROL_RECORD* link : GetPageRecord(kRootPage)->controls) {
    if (link->hii_handle == hii_handle) link->flags &= ~kControlVisible;
  }
}

}  // namespace engine
