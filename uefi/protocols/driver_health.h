// How a driver reports, and repairs, the state of the controllers it manages.
#pragma once

#include "uefi/base.h"

enum class EFI_DRIVER_HEALTH_STATUS : uint32_t {
  Healthy,
  RepairRequired,
  ConfigurationRequired,
  Failed,
  ReconnectRequired,
  RebootRequired,
};

// A list of these ends with a null handle.
struct EFI_DRIVER_HEALTH_HII_MESSAGE {
  EFI_HII_HANDLE HiiHandle;
  EFI_STRING_ID StringId;
  uint64_t MessageCode;
};
static_assert(sizeof(EFI_DRIVER_HEALTH_HII_MESSAGE) == 24);

struct EFI_DRIVER_HEALTH_PROTOCOL {
  static constexpr EFI_GUID kGuid = "2A534210-9280-41D8-AE79-CADA01A2B127"_guid;

  // The caller frees the message list. It and the form may be null.
  EFI_STATUS(EFIAPI* GetHealthStatus)
  (EFI_DRIVER_HEALTH_PROTOCOL* self, EFI_HANDLE controller, EFI_HANDLE child,
   EFI_DRIVER_HEALTH_STATUS* status, EFI_DRIVER_HEALTH_HII_MESSAGE** messages, EFI_HII_HANDLE* form);
  EFI_STATUS(EFIAPI* Repair)
  (EFI_DRIVER_HEALTH_PROTOCOL* self, EFI_HANDLE controller, EFI_HANDLE child,
   EFI_STATUS(EFIAPI* progress)(size_t value, size_t limit));
};
