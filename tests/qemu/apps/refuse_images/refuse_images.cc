// Makes the firmware refuse every further image, as Secure Boot does with an unsigned one.
#include "uefi/handles.h"

namespace {

struct EFI_SECURITY2_ARCH_PROTOCOL {
  static constexpr EFI_GUID kGuid = "94AB2F58-1438-4EF1-9152-18941A3A0E68"_guid;

  EFI_STATUS(EFIAPI* FileAuthentication)(void* self, const void* path, void* file, size_t size, BOOLEAN boot);
};

EFI_STATUS EFIAPI Refuse(void*, const void*, void* file, size_t, BOOLEAN) {
  // Without a file, the question is whether a device may be connected.
  return file ? EFI_ACCESS_DENIED : EFI_SUCCESS;
}

}  // namespace

extern "C" EFI_STATUS EFIAPI ImageMain(EFI_HANDLE, EFI_SYSTEM_TABLE* system_table) {
  uefi::Attach(system_table);
  uefi::Locate<EFI_SECURITY2_ARCH_PROTOCOL>()->FileAuthentication = Refuse;
  return EFI_SUCCESS;
}
