#include "engine/ifr/refresh_groups.h"

#include "engine/browser/refresh.h"
#include "engine/data/engine_state.h"
#include "uefi/event.h"

namespace engine {
namespace {

using RefreshGroup = FormsState::RefreshGroup;

std::vector<RefreshGroup>& Groups() { return EngineState::Current().forms.refresh_groups; }

void RegisterRefreshGroup(const CONTROL_RECORD& control) {
  for (const IfrOp op : control.question.Inside()) {
    if (!op.Is(IfrOpcode::kRefreshId)) continue;
    const auto notify = [&control] { OnRefreshEventGroup(control); };
    Groups().push_back({control.page, uefi::Event::InGroup(op[ifr::kRefreshGroup], notify)});
    return;
  }
}

}  // namespace

void RegisterRefreshGroups(const PAGE_RECORD& page) {
  for (const CONTROL_RECORD* control : page.controls) {
    if (control->Has(kControlRefreshGroup)) RegisterRefreshGroup(*control);
  }
}

void UnregisterRefreshGroups(const PAGE_RECORD& page) {
  std::erase_if(Groups(), [&](const RefreshGroup& group) { return group.page == page.index; });
}

void UnregisterAllRefreshGroups() { Groups().clear(); }

}  // namespace engine
