// The boot and driver options in memory, and the scan that builds them.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "post/boot/load_option.h"
#include "uefi/base.h"

namespace post {

// In the order in which the firmware enumerates the variables. A scan or a deletion moves the
// records, so keep an option's number, never its address.
extern std::vector<BOOT_OPTION> BootOptionList;
extern std::vector<BOOT_OPTION> DriverOptionList;

// Numbers that no option uses. In a cached order they stand for a disabled position.
extern uint16_t DisabledBootMarker;
extern uint16_t DisabledDriverMarker;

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
