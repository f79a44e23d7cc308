// The Guided Section Extraction protocol. It is installed under the GUID of the sections that it opens.
#pragma once

#include "uefi/base.h"

struct EFI_GUIDED_SECTION_EXTRACTION_PROTOCOL {
  // The caller frees the output.
  EFI_STATUS(EFIAPI* ExtractSection)
  (EFI_GUIDED_SECTION_EXTRACTION_PROTOCOL*, const void* section, void** output, size_t* output_size,
   uint32_t* authentication_status);
};
static_assert(sizeof(EFI_GUIDED_SECTION_EXTRACTION_PROTOCOL) == 8);
