#include "engine/ifr/form_set_parser.h"

#include <algorithm>

#include "engine/ifr/form_walk.h"
#include "engine/ifr/limits.h"
#include "engine/ifr/question.h"
#include "engine/ifr/references.h"
#include "engine/ifr/refresh_groups.h"
#include "engine/ifr/root_links.h"

namespace engine {
namespace {

using enum IfrOpcode;

uint16_t FindOrAddFormSetRecord(const FORMSET_RECORD& identity) {
  for (uint16_t index = 0; const FORMSET_RECORD* known = GetFormSetRecord(index); ++index) {
    if (*known == identity) return index;
  }
  return AddFormSetRecord(identity);
}

bool HasCompiledPages(const EFI_GUID& form_set) {
  return std::ranges::any_of(GetCompiledModel().pages, [&](const CompiledModel::Page& page) {
    return GetFormSetGuid(page.record) == form_set;
  });
}

// A FORM_MAP has a title for each of its methods. That of the standard method wins, else the first.
void ReadFormMap(IfrOp form_map, PAGE_RECORD& page) {
  page.title = form_map[ifr::kFormTitle];
  for (ByteReader methods(form_map.Bytes(ifr::kFormMapMethodsOffset)); methods.ok();) {
    const EFI_STRING_ID title = methods.U16();
    if (methods.Guid() != EFI_HII_STANDARD_FORM_GUID) continue;
    page.title = title;
    page.flags |= kPageStandardMap;
    return;
  }
}

const PAGE_RECORD* ReusePageSlot(const PAGE_RECORD& page) {
  for (const auto& slot : Pages()) {
    if (slot->freed && slot->form_id == page.form_id) {
      return slot->controls.size() == page.controls.size() ? slot.get() : nullptr;
    }
  }
  return nullptr;
}

// The first page of a form set that the compiled setup data does not know.
void MakeTopLevelPage(PAGE_RECORD& page, IfrOp form_set) {
  const EFI_GUID guid = form_set[ifr::kFormSetGuid];
  const bool ordinary =
      guid != EFI_HII_DRIVER_HEALTH_FORMSET_GUID && guid != EFI_HII_USER_CREDENTIAL_FORMSET_GUID;
  page.title = form_set[ifr::kFormSetTitle];

  if (SendFormSelection().handles.empty()) {
    page.flags |= ordinary ? kPageHidden | kPageAttached : kPageHidden;
    if (ordinary) page.parent = AttachPageIndex();
    return;
  }
  const bool is_entry = SendFormSelection().form_set ? guid == *SendFormSelection().form_set : ordinary;
  if (!is_entry) page.flags |= kPageHidden;
}

class FormSetParser {
 public:
  FormSetParser(EFI_HII_HANDLE hii_handle, const EFI_GUID& guid, PageSlots slots)
      : hii_handle_(hii_handle),
        identity_{guid},
        stores_(hii_handle, guid),
        reuse_(slots == PageSlots::kReuseFreed) {}

  // The pages, in the order of their forms.
  std::vector<PAGE_RECORD*> Parse(IfrOp form_set) {
    WalkScope(form_set);
    return std::move(pages_);
  }

 private:
  void WalkScope(IfrOp scope) {
    for (IfrOp op = scope.FirstChild(); op; op = op.NextSibling()) {
      if (op.Is(kForm) || op.Is(kFormMap)) {
        AddPage(op);
      } else if (IsDisplayCondition(op)) {
        conditions_.push_back(op);
        WalkScope(op);
        conditions_.pop_back();
      } else {
        if (IsVarStore(op)) stores_.RegisterVarStore(op);
        if (op.Is(kGuid)) ReadClass(op);
        WalkScope(op);
      }
    }
  }

  void ReadClass(IfrOp op) {
    if (op[ifr::kExtendedOpcode] == EFI_IFR_EXTEND_OP_CLASS) identity_.form_class = op[ifr::kExtendedValue];
    if (op[ifr::kExtendedOpcode] == EFI_IFR_EXTEND_OP_SUBCLASS) identity_.subclass = op[ifr::kExtendedValue];
  }

  void AddPage(IfrOp form) {
    PAGE_RECORD page{.hii_handle = hii_handle_,
                     .form_set = FindOrAddFormSetRecord(identity_),
                     .form_id = form[ifr::kFormId],
                     .title = GetTitleToken(form)};
    if (form.Is(kFormMap)) ReadFormMap(form, page);
    WalkFormOpcodes(form, conditions_, stores_, reuse_, page);
    CheckControlLimit(page.controls.size());

    const PAGE_RECORD* slot = reuse_ ? ReusePageSlot(page) : nullptr;
    pages_.push_back(slot ? &MovePageIntoSlot(slot->index, std::move(page))
                          : &AddPageRecord(std::move(page)));
  }

  EFI_HII_HANDLE hii_handle_;
  FORMSET_RECORD identity_;
  VariableStores stores_;
  bool reuse_;
  std::vector<IfrOp> conditions_;
  std::vector<PAGE_RECORD*> pages_;
};

}  // namespace

EFI_STATUS ParseFormSet(FORM_SET_ITEM& item, PageSlots slots) {
  item.handled = true;
  const IfrOp form_set = item.package->form_set();
  const EFI_GUID class_guid = form_set[ifr::kFormSetClassGuid];
  if (class_guid != EFI_HII_PLATFORM_SETUP_FORMSET_GUID && class_guid != EFI_HII_DRIVER_HEALTH_FORMSET_GUID) {
    return EFI_ABORTED;
  }
  // Page indices have 16 bits.
  if (Pages().size() + FormsPackage::kMaxForms >= kNoPage) return EFI_OUT_OF_RESOURCES;

  const EFI_GUID guid = form_set[ifr::kFormSetGuid];
  const std::vector<PAGE_RECORD*> pages = FormSetParser(item.hii_handle, guid, slots).Parse(form_set);
  if (pages.empty()) return EFI_SUCCESS;

  MapFormSetForms(pages);
  LinkFormSet(item.hii_handle, pages.front()->index);
  for (const PAGE_RECORD* page : pages) RegisterRefreshGroups(*page);
  if (HasCompiledPages(guid)) return EFI_SUCCESS;

  MakeTopLevelPage(*pages.front(), form_set);
  return guid == EFI_HII_DRIVER_HEALTH_FORMSET_GUID && SendFormSelection().handles.empty() ? EFI_ABORTED
                                                                                           : EFI_SUCCESS;
}

}  // namespace engine
