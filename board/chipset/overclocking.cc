#include "board/chipset/overclocking.h"

#include <algorithm>

#include "uefi/handles.h"
#include "uefi/platform/oc_platform.h"

namespace board {
namespace {

// Holds its items, of one byte each, until the next reset.
class OcPlatform : public OC_PLATFORM_PROTOCOL {
 public:
  OcPlatform()
      : OC_PLATFORM_PROTOCOL{nullptr, uefi::Method<&OcPlatform::Get>, uefi::Method<&OcPlatform::Set>} {}

 private:
  struct Item {
    uint32_t id;
    uint8_t value = 0;
  };

  EFI_STATUS Get(uint32_t id, void* value) {
    const auto* item = std::ranges::find(items_, id, &Item::id);
    if (item == items_.end()) return EFI_NOT_FOUND;
    if (!value) return EFI_INVALID_PARAMETER;
    *static_cast<uint8_t*>(value) = item->value;
    return EFI_SUCCESS;
  }

  EFI_STATUS Set(uint32_t id, uint8_t value) {
    auto* item = std::ranges::find(items_, id, &Item::id);
    if (item == items_.end()) return EFI_NOT_FOUND;
    item->value = value;
    return EFI_SUCCESS;
  }

  std::array<Item, 4> items_ = {
      {{kNoticeSuppressed}, {kWarmResetSuffices}, {kMaxNonTurboRatio}, {kFrequencyQuery}}};
};

}  // namespace

void InstallOcPlatform() {
  static OcPlatform platform;
  uefi::InstallOnNewHandle<OC_PLATFORM_PROTOCOL>(&platform);
}

}  // namespace board
