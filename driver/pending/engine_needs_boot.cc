// Temporary stand-ins for the boot manager's side of the engine's upcalls.
#include "engine/upcalls.h"

namespace engine {

[[gnu::weak]] std::optional<LoadOptionList> ListLoadOptions(LoadOptionKind) { return std::nullopt; }
[[gnu::weak]] void SetLoadOptionAttributes(LoadOptionKind, uint16_t, uint32_t) {}
[[gnu::weak]] std::vector<uint16_t> TakeDeletedLoadOptions(LoadOptionKind) { return {}; }
[[gnu::weak]] void RestoreDeletedLoadOptions() {}
[[gnu::weak]] std::optional<uint16_t> CurrentLegacyDeviceCount() { return std::nullopt; }
[[gnu::weak]] std::optional<std::vector<uint8_t>> UpdateLegacyDevOrderEntry(uint16_t, size_t) {
  return std::nullopt;
}
[[gnu::weak]] void SyncLegacyDevOrder(std::vector<uint8_t>&, std::span<const uint8_t>) {}
[[gnu::weak]] EFI_STATUS SaveLegacyDevOrder(std::vector<uint8_t>&) { return EFI_SUCCESS; }

}  // namespace engine
