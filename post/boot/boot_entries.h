// Boot entries: what a boot menu lists. A UEFI option is one entry, and a legacy option one for
// each device of its group. Entries count from 0, hidden and disabled ones included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "post/boot/load_option.h"

namespace post {

enum class EntryOrder {
  kList,       // as the list of boot options has them
  kBootOrder,  // as the cached BootOrder has them, unsaved edits included
};

enum class DisabledBy {
  kAttribute,  // the option is not active, or the device's position is marked as disabled
  kPresence,   // the option or device is missing from the cached order
};

struct BootEntry {
  const BOOT_OPTION* option;
  size_t device;  // within a legacy option's group; 0 for a UEFI option

  bool IsDisabled(DisabledBy test) const;
};

// Every entry, in the given order.
std::vector<BootEntry> ListBootEntries(EntryOrder order);

uint16_t GetBootEntryCount();

// Nothing for an entry of a hidden option, or past the end.
std::optional<std::u16string> GetBootEntryName(size_t entry, EntryOrder order = EntryOrder::kBootOrder);

// False past the end.
bool IsBootEntryDisabled(size_t entry, EntryOrder order = EntryOrder::kBootOrder,
                         DisabledBy test = DisabledBy::kAttribute);

bool IsBootOptionDisabled(const BOOT_OPTION& option, DisabledBy test);
bool IsLegacyDeviceDisabled(const BOOT_OPTION& option, size_t device, DisabledBy test);

}  // namespace post
