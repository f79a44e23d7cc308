#include "uefi/hob.h"

namespace uefi {

uint32_t BootModeOf(const void* list) {
  if (!list) return 0;
  return ByteReader({static_cast<const uint8_t*>(list) + kBootModeOffset, sizeof(uint32_t)}).U32();
}

bool IsFlashBoot(const void* list) {
  const uint32_t mode = BootModeOf(list);
  return mode == BOOT_ON_FLASH_UPDATE || mode == BOOT_IN_RECOVERY_MODE;
}

std::vector<ByteSpan> FindHobs(const void* list, uint16_t type) {
  constexpr size_t kHeaderSize = 8;
  constexpr uint16_t kEndOfList = 0xFFFF;

  std::vector<ByteSpan> found;
  for (auto* block = static_cast<const uint8_t*>(list); block;) {
    ByteReader header({block, kHeaderSize});
    const uint16_t block_type = header.U16();
    const uint16_t length = header.U16();
    if (block_type == kEndOfList || length < kHeaderSize) break;
    if (block_type == type) found.emplace_back(block + kHeaderSize, length - kHeaderSize);
    block += length;
  }
  return found;
}

std::optional<ByteSpan> FindGuidHob(const void* list, const EFI_GUID& name) {
  for (const ByteSpan block : FindHobs(list, EFI_HOB_TYPE_GUID_EXTENSION)) {
    ByteReader in(block);
    if (in.Guid() == name) return in.Rest();
  }
  return std::nullopt;
}

}  // namespace uefi
