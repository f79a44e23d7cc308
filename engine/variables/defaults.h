// The manufacturing, standard and user defaults.
#pragma once

#include <span>
#include <vector>

#include "engine/variables/cache_types.h"
#include "uefi/base.h"

struct QUERY_RECORD;

namespace engine {

// PlatformLang as it was when the default caches were built. Discarding goes back to it.
std::vector<uint8_t>& EntryLanguage();

// Fills both default caches: stored values, overlaid by the forms' defaults, overlaid by the
// StdDefaults and MfgDefaults images.
void BuildDefaultCaches();

// The groups of the default legacy order in the sequence of the stored one; empty when the two do
// not hold the same groups.
std::vector<uint8_t> ArrangeDefaultLegacyDevOrder(std::span<const uint8_t> defaults,
                                                  std::span<const uint8_t> stored);

// Parses the forms and builds all caches, before setup or boot.
EFI_STATUS PrepareSetupVariables();

// Gives every question its value from `defaults`, if the user confirms `query` or there is none.
void LoadDefaults(const VARIABLE_CACHE& defaults, const QUERY_RECORD* query = nullptr);

// The passwords are neither saved nor restored.
EFI_STATUS SaveUserDefaults();
void RestoreUserDefaults();

}  // namespace engine
