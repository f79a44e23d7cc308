#include "post/boot/boot_entries.h"

#include "engine/variables/cache.h"
#include "post/boot/legacy_order_image.h"
#include "post/boot/option_kind.h"
#include "post/boot/option_list.h"

namespace post {
namespace {

// The cached order, with the options that it leaves out in place of its markers.
Order ExpandedBootOrder() {
  Order order = BootOptions().CachedOrder();
  for (const BOOT_OPTION& option : BootOptions().options) {
    if (option.IsHidden() || Contains(order, option.number)) continue;
    const auto marker = std::ranges::find(order, BootOptions().disabled_marker);
    if (marker != order.end()) *marker = option.number;
  }
  return order;
}

}  // namespace

std::vector<BootEntry> ListBootEntries(EntryOrder order) {
  std::vector<BootEntry> entries;
  const auto add = [&entries](const BOOT_OPTION& option) {
    for (size_t device = 0; device < option.EntryCount(); ++device) entries.push_back({&option, device});
  };
  if (order == EntryOrder::kList) {
    for (const BOOT_OPTION& option : BootOptions().options) add(option);
    return entries;
  }
  for (const uint16_t number : ExpandedBootOrder()) {
    if (const BOOT_OPTION* option = FindBootOption(number)) add(*option);
  }
  return entries;
}

uint16_t GetBootEntryCount() { return ListBootEntries(EntryOrder::kList).size(); }

std::optional<std::u16string> GetBootEntryName(size_t entry, EntryOrder order) {
  const auto entries = ListBootEntries(order);
  if (entry >= entries.size()) return std::nullopt;
  const auto [option, device] = entries[entry];
  if (option->IsHidden()) return std::nullopt;
  return option->IsLegacy() ? option->legacy_devices[device].name : option->description;
}

bool IsBootEntryDisabled(size_t entry, EntryOrder order, DisabledBy test) {
  if (order == EntryOrder::kBootOrder && BootOptions().CachedOrder().empty()) return true;
  const auto entries = ListBootEntries(order);
  return entry < entries.size() && entries[entry].IsDisabled(test);
}

bool BootEntry::IsDisabled(DisabledBy test) const {
  return option->IsLegacy() ? IsLegacyDeviceDisabled(*option, device, test)
                            : IsBootOptionDisabled(*option, test);
}

bool IsBootOptionDisabled(const BOOT_OPTION& option, DisabledBy test) {
  if (test == DisabledBy::kAttribute) return !option.IsActive();
  Order order = BootOptions().CachedOrder();
  order.resize(std::min(order.size(), BootOptions().options.size()));
  return !Contains(order, option.number);
}

bool IsLegacyDeviceDisabled(const BOOT_OPTION& option, size_t device, DisabledBy test) {
  if (IsBootOptionDisabled(option, test)) return true;
  const auto group = ReadLegacyGroup(engine::GetVariableCopy(engine::kLegacyDevOrderVariable), option);
  if (!group || device >= group->entries.size()) return true;
  if (test == DisabledBy::kAttribute) return !IsEnabledEntry(group->entries[device]);
  return !Contains(group->entries, option.legacy_devices[device].bbs_index);
}

}  // namespace post
