// The Status Code protocol, which carries progress, error and debug reports.
#pragma once

#include "uefi/handles.h"

constexpr uint32_t EFI_PROGRESS_CODE = 1;
constexpr uint32_t EFI_ERROR_CODE = 2;
constexpr uint32_t EFI_DEBUG_CODE = 3;
constexpr uint32_t EFI_ERROR_MINOR = 0x40000000;
constexpr uint32_t EFI_ERROR_MAJOR = 0x80000000;

// `Size` bytes of data follow.
struct EFI_STATUS_CODE_DATA {
  uint16_t HeaderSize;
  uint16_t Size;
  EFI_GUID Type;
};
static_assert(sizeof(EFI_STATUS_CODE_DATA) == 20);

struct EFI_STATUS_CODE_PROTOCOL {
  static constexpr EFI_GUID kGuid = "D2B2B828-0826-48A7-B3DF-983C006024F0"_guid;

  EFI_STATUS(EFIAPI* ReportStatusCode)
  (uint32_t type, uint32_t value, uint32_t instance, const EFI_GUID* caller, const EFI_STATUS_CODE_DATA*);
};

namespace uefi {

// Does nothing on a platform that takes no reports.
inline void ReportStatusCode(uint32_t type, uint32_t value, const EFI_STATUS_CODE_DATA* data = nullptr) {
  if (auto* reporter = Locate<EFI_STATUS_CODE_PROTOCOL>())
    reporter->ReportStatusCode(type, value, 0, nullptr, data);
}

}  // namespace uefi
