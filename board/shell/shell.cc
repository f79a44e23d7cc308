// The sample board's shell file. The stock firmware has a shell under another name, which this starts.
#include "uefi/device_path.h"
#include "uefi/handles.h"
#include "uefi/protocols/firmware_volume2.h"

extern "C" EFI_STATUS EFIAPI ImageMain(EFI_HANDLE image, EFI_SYSTEM_TABLE* system_table) {
  constexpr EFI_GUID kStockShellFile = "7C04A583-9E3E-4F1C-AD65-E05268D0B4D1"_guid;
  uefi::Attach(system_table);
  for (const EFI_HANDLE volume : uefi::HandlesWith<EFI_FIRMWARE_VOLUME2_PROTOCOL>()) {
    const uefi::DevicePath path = uefi::DevicePath::Of(volume).AppendFirmwareFile(kStockShellFile);
    EFI_HANDLE shell = nullptr;
    if (!EFI_ERROR(gBS->LoadImage(true, image, path.get(), nullptr, 0, &shell))) {
      return gBS->StartImage(shell, nullptr, nullptr);
    }
  }
  return EFI_NOT_FOUND;
}
