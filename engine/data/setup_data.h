// The compiled setup data: a section of the driver's own firmware file that holds the engine's fixed
// variables, the pages known at build time and the table of special controls.
#pragma once

#include <optional>

#include "engine/data/model.h"
#include "uefi/bytes.h"

namespace engine {

// The sub-type of the free-form section.
inline constexpr EFI_GUID kSetupDataGuid = "FE612B72-203C-47B1-8560-A66D946EB371"_guid;

// Decodes what follows the sub-type GUID. Nothing when it is damaged or has no variables.
std::optional<CompiledModel> MapSetupDataTables(ByteSpan data);

// Finds and decodes the section, and makes it the live model.
EFI_STATUS LoadSetupData(EFI_HANDLE image);

}  // namespace engine
