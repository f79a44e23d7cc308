#include "engine/ifr/parse_pass.h"

#include "engine/data/engine_state.h"
#include "engine/ifr/compiled_pages.h"
#include "engine/ifr/form_set_parser.h"
#include "engine/ifr/notifications.h"
#include "engine/ifr/references.h"
#include "engine/ifr/refresh_groups.h"
#include "engine/ifr/root_links.h"
#include "engine/variables/cache.h"
#include "uefi/platform/setup_variables.h"
#include "uefi/variables.h"

namespace engine {
EFI_STATUS ParseDynamicFormSets() {
  FreeDynamicPages();
  const EFI_STATUS status = StartHiiNotifications();
  if (EFI_ERROR(status)) return status;
  CollectFormSetHandles();

  ClearLiveModel();
  for (const VARIABLE_RECORD& variable : GetCompiledModel().variables) AddVariableRecord(variable);
  for (const FORMSET_RECORD& form_set : GetCompiledModel().form_sets) AddFormSetRecord(form_set);
  AddRootPage();
  AddCompiledPages();

  uint64_t parsed = 0;
  for (FORM_SET_ITEM& item : FormSetItems()) {
    item.counted = !item.handled && ParseFormSet(item) == EFI_SUCCESS;
    parsed += item.counted;
  }
  ResolveReferences();

  ResizeVariableCaches();
  SetDynamicPageCount(parsed);
  return EFI_SUCCESS;
}

void FreeDynamicPages() {
  StopHiiNotifications();
  UnregisterAllRefreshGroups();
  RestoreCompiledModel();
  FormSetItems().clear();
}

uint64_t GetDynamicPageCount() { return EngineState::Current().forms.dynamic_page_count; }

void SetDynamicPageCount(uint64_t count) {
  EngineState::Current().forms.dynamic_page_count = count;
  uefi::PublishVariable(u"DynamicPageCount", kDynamicPageCountGuid, uefi::kVolatile, BytesOf(count));
  ReloadCachedVariable(kDynamicPageCountVariable);
}

}  // namespace engine
