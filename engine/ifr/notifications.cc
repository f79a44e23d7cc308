#include "engine/ifr/notifications.h"

#include <algorithm>
#include <utility>

#include "engine/browser/callbacks.h"
#include "engine/core/driver_instance.h"
#include "engine/data/engine_state.h"
#include "engine/ifr/form_set_parser.h"
#include "engine/ifr/parse_pass.h"
#include "engine/ifr/references.h"
#include "engine/ifr/refresh_groups.h"
#include "engine/ifr/root_links.h"
#include "engine/ifr/variable_stores.h"
#include "engine/upcalls.h"
#include "engine/variables/cache.h"
#include "uefi/event.h"
#include "uefi/protocols/hii_database.h"

namespace engine {
namespace {

using Change = FormsState::Change;
using Form = FormsState::Form;

FormsState& Forms() { return EngineState::Current().forms; }

// Runs inside other drivers' calls, even our own into them, so it leaves the model alone.
EFI_STATUS EFIAPI OnHiiPackageNotify(uint8_t, const EFI_GUID*, const EFI_HII_PACKAGE_HEADER*,
                                     EFI_HII_HANDLE hii_handle, size_t notify_type) {
  std::vector<Change>& queue = Forms().queue;
  const auto queued = std::ranges::find(queue, hii_handle, &Change::hii_handle);
  Change& change = queued != queue.end() ? *queued : queue.emplace_back(Change{hii_handle});
  change.new_list |= notify_type == EFI_HII_DATABASE_NOTIFY_NEW_PACK;
  change.has_forms = notify_type != EFI_HII_DATABASE_NOTIFY_REMOVE_PACK;
  return EFI_SUCCESS;
}

std::vector<Change> TakeQueue() {
  const uefi::RaisedTpl no_notifications(TPL_NOTIFY);
  return std::exchange(Forms().queue, {});
}

std::vector<PAGE_RECORD*> PagesOf(EFI_HII_HANDLE hii_handle) {
  std::vector<PAGE_RECORD*> pages;
  for (const auto& page : Pages()) {
    if (page->hii_handle == hii_handle) pages.push_back(page.get());
  }
  return pages;
}

void ReturnToRemovedForm() {
  const auto form = std::exchange(Forms().removed_shown_form, std::nullopt);
  if (!form) return;
  const std::vector<PAGE_RECORD*> pages = PagesOf(form->hii_handle);
  const auto page = std::ranges::find(pages, form->id, &PAGE_RECORD::form_id);
  GotoForm(page != pages.end() ? (*page)->index : AttachPageIndex());
}

void EmptyFreedSlots() {
  for (const auto& page : Pages()) {
    if (std::exchange(page->freed, false)) page->controls.clear();
  }
}

// Loads the variables that are new or taken over, and takes the defaults of the new pages. A new variable
// starts from those only when it has no stored value, or the next save would overwrite the driver's settings.
void GrowVariableCaches(EFI_HII_HANDLE hii_handle, size_t previous_count) {
  ResizeVariableCaches();
  for (uint32_t index = 0; index < std::min(previous_count, CurrentCache().size()); ++index) {
    if (Variables()[index]->hii_handle == hii_handle && CurrentCache()[index].empty())
      ReloadCachedVariable(index);
  }

  VARIABLE_CACHE stored = CurrentCache();
  for (const PAGE_RECORD* page : PagesOf(hii_handle)) SetPageDefaults(*page, previous_count - 1);
  for (uint32_t index = previous_count; index < stored.size(); ++index) {
    if (Variables()[index]->Has(kVariableNoStorage)) continue;
    if (!stored[index].empty()) {
      CurrentCache()[index] = std::move(stored[index]);
      AcceptCachedVariable(index);
    } else if (!IsVariableMissing(index)) {
      // A store that failed to answer may yet hold a value; it is loaded when it is first read.
      UnloadCachedVariable(index);
    }
  }
}

void RemoveDynamicFormSet(FORM_SET_ITEM& item) {
  const std::vector<PAGE_RECORD*> pages = PagesOf(item.hii_handle);
  for (PAGE_RECORD* page : pages) {
    UnregisterRefreshGroups(*page);
    DropPageTab(*page);
    if (page->index == ShownPageIndex()) Forms().removed_shown_form = Form{item.hii_handle, page->form_id};
    FreePage(*page);
  }
  UnlinkFormSet(item.hii_handle);
  // Only what was counted is taken off: a form set without forms counts, and one that is not shown does not.
  if (item.counted && GetDynamicPageCount() > 0) SetDynamicPageCount(GetDynamicPageCount() - 1);
  item = {item.hii_handle};
  Forms().awaited_handle = item.hii_handle;
}

void AddDynamicFormSet(EFI_HII_HANDLE hii_handle, FormsPackage package) {
  FORM_SET_ITEM* item = FindFormSetItem(hii_handle);
  if (!item) item = &FormSetItems().emplace_back(FORM_SET_ITEM{hii_handle});
  item->package = std::move(package);
  ReadFormSetClass(*item);

  const size_t previous_variables = Variables().size();
  const bool awaited = std::exchange(Forms().awaited_handle, nullptr) == hii_handle;
  const EFI_STATUS status = ParseFormSet(*item, awaited ? PageSlots::kReuseFreed : PageSlots::kAppend);
  item->counted = status == EFI_SUCCESS;
  EmptyFreedSlots();
  ResolveReferences();

  GrowVariableCaches(hii_handle, previous_variables);
  SetDynamicPageCount(GetDynamicPageCount() + (status == EFI_SUCCESS));

  RebindFormNodes();
  for (const PAGE_RECORD* page : PagesOf(hii_handle)) BuildMenuTree(page->index, page->index + 1);
  ReturnToRemovedForm();
}

void Apply(const Change& change) {
  FORM_SET_ITEM* item = FindFormSetItem(change.hii_handle);
  // Updates of package lists that take no part, as during SendForm, do not make them take part.
  if (!item && !change.new_list) return;

  if (Forms().awaited_handle != change.hii_handle) PurgeHiddenPages();
  if (item && item->package) RemoveDynamicFormSet(*item);

  // The freed slots are kept only for a list that is still there and may yet get its forms back.
  const bool same_list = !change.new_list && std::ranges::count(ListHiiPackageLists(), change.hii_handle) > 0;
  if (!same_list) {
    ReleaseVariables(change.hii_handle);
    PurgeHiddenPages();
  }

  if (auto package = change.has_forms ? GetFormSetFromHandle(change.hii_handle) : std::nullopt) {
    AddDynamicFormSet(change.hii_handle, std::move(*package));
  } else {
    if (change.has_forms) PurgeHiddenPages();
    RebindFormNodes();  // A list of the form sets may be on show.
  }
}

}  // namespace

EFI_STATUS StartHiiNotifications() {
  for (const size_t type : {EFI_HII_DATABASE_NOTIFY_NEW_PACK, EFI_HII_DATABASE_NOTIFY_REMOVE_PACK,
                            EFI_HII_DATABASE_NOTIFY_ADD_PACK}) {
    EFI_HANDLE registration = nullptr;
    const EFI_STATUS status = Handles().hii_database->RegisterPackageNotify(
        Handles().hii_database, EFI_HII_PACKAGE_FORMS, nullptr, OnHiiPackageNotify, type, &registration);
    if (EFI_ERROR(status)) {
      StopHiiNotifications();
      return status;
    }
    Forms().registrations.push_back(registration);
  }
  return EFI_SUCCESS;
}

void StopHiiNotifications() {
  for (const EFI_HANDLE registration : std::exchange(Forms().registrations, {})) {
    Handles().hii_database->UnregisterPackageNotify(Handles().hii_database, registration);
  }
  FormsState& forms = Forms();
  forms.queue.clear();
  forms.awaited_handle = nullptr;
  forms.removed_shown_form.reset();
}

bool ProcessHiiNotifyQueue() {
  // A driver's callback that shows a box runs the main loop, while its caller still holds the control.
  if (Forms().queue.empty() || DriverCall::Current()) return false;
  for (const Change& change : TakeQueue()) Apply(change);
  return true;
}

void DiscardHiiNotifyQueue() { TakeQueue(); }

void PurgeHiddenPages() {
  if (!std::exchange(Forms().awaited_handle, nullptr)) return;
  EmptyFreedSlots();
  ReturnToRemovedForm();
}

}  // namespace engine
