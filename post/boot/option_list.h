// The boot and driver options in memory, and the scan that builds them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/variables/cache_types.h"
#include "post/boot/driver_health.h"
#include "post/boot/key_options.h"
#include "post/boot/load_option.h"
#include "post/boot/option_kind.h"
#include "uefi/base.h"
#include "uefi/protocols/legacy_bios.h"
#include "uefi/scope.h"

namespace post {

// The boot manager's lists: the boot and driver options with what setup has done to them, the hot keys,
// and the controllers on the driver health page. Each scan fills them anew. They belong to the POST pass
// and live as long as it, since the platform's UI override keeps the addresses of the disabled markers.
class BootLists : public uefi::InForce<BootLists> {
 public:
  // In the order in which the firmware enumerates the variables. A scan or a deletion moves the
  // records, so keep an option's number, never its address.
  std::vector<BOOT_OPTION> BootOptionList;
  std::vector<BOOT_OPTION> DriverOptionList;
  std::vector<DeletedOption> DeletedBootOptionList;
  std::vector<DeletedOption> DeletedDriverOptionList;

  // Numbers that no option uses. In a cached order they stand for a disabled position.
  uint16_t DisabledBootMarker = UINT16_MAX;
  uint16_t DisabledDriverMarker = UINT16_MAX;

  const OptionKind boot = {
      BootOptionList, DeletedBootOptionList, DisabledBootMarker,
      u"Boot%04X",    u"BootOrder",          engine::kBootOrderVariable,
  };
  const OptionKind driver = {
      DriverOptionList, DeletedDriverOptionList, DisabledDriverMarker,
      u"Driver%04X",    u"DriverOrder",          engine::kDriverOrderVariable,
  };

  std::vector<HOT_KEY_ENTRY> HotKeyList;

  // False after a fast boot's scan, which reads only the first option.
  bool all_options_scanned = false;

  // The legacy option that the legacy order page edits; a number, so that it survives whatever moves the
  // records.
  std::optional<uint16_t> current_legacy_group;

  DriverHealthPage driver_health;

  // The legacy BIOS, once it has been found.
  EFI_LEGACY_BIOS_PROTOCOL* legacy_bios = nullptr;
};

// Builds both lists and the hot keys, and rewrites BootOrder and DriverOrder so that they name
// every option. A fast boot reads only the first option of BootOrder and rewrites nothing.
EFI_STATUS ScanLoadOptions();

BOOT_OPTION* FindBootOption(uint16_t number);

// The option's description; for a legacy option that has a group, its first device's name.
std::u16string_view GetBootOptionDisplayName(const BOOT_OPTION& option);

// The legacy option whose devices the legacy order page edits, or null.
BOOT_OPTION* CurrentLegacyGroup();

// The n-th legacy option that is not hidden, in list order, or null.
BOOT_OPTION* FindLegacyGroup(size_t n);

// Makes FindLegacyGroup(n) the current group; nothing changes when there is none.
void SelectLegacyGroup(size_t n);

}  // namespace post
