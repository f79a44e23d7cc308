#include "uefi/firmware_volume.h"

#include "uefi/handles.h"

namespace uefi {

EFI_STATUS ReadSection(EFI_FIRMWARE_VOLUME2_PROTOCOL& volume, const EFI_GUID& file, uint8_t section_type,
                       size_t instance, Buffer& content) {
  void* memory = nullptr;
  size_t size = 0;
  uint32_t authentication = 0;
  const EFI_STATUS status =
      volume.ReadSection(&volume, &file, section_type, instance, &memory, &size, &authentication);
  if (!EFI_ERROR(status)) content = Buffer::Adopt(memory, size);
  return status;
}

std::optional<Buffer> FindSection(const EFI_GUID& file, uint8_t section_type) {
  for (EFI_HANDLE handle : HandlesWith<EFI_FIRMWARE_VOLUME2_PROTOCOL>()) {
    auto* volume = Get<EFI_FIRMWARE_VOLUME2_PROTOCOL>(handle);
    Buffer content;
    if (volume && !EFI_ERROR(ReadSection(*volume, file, section_type, 0, content))) return content;
  }
  return std::nullopt;
}

}  // namespace uefi
