#include "setupapp/boardinfo/oc_items.h"

#include <algorithm>

#include "engine/strings/format.h"
#include "uefi/handles.h"
#include "uefi/hardware.h"
#include "uefi/platform/memory_info.h"
#include "uefi/platform/oc_readings.h"

namespace setupapp {
namespace {

using engine::FormatText;

template <class Item, size_t Count>
const Item* Find(const Item (&items)[Count], EFI_STRING_ID prompt) {
  const Item* found = std::ranges::find(items, prompt, &Item::prompt);
  return found == std::end(items) ? nullptr : found;
}

bool IsChannelPopulated(size_t channel) {
  constexpr size_t kSocketsPerChannel = 2;
  const auto* memory = uefi::Locate<MEMORY_INFO_PROTOCOL>();
  if (!memory) return false;
  const auto sockets =
      std::span(memory->dimm_status).subspan(channel * kSocketsPerChannel, kSocketsPerChannel);
  return std::ranges::count(sockets, MEMORY_INFO_PROTOCOL::kDimmPresent) > 0;
}

uint32_t ReadField(const OC_REGISTER_ITEM* item, size_t channel = 0) {
  if (!item) return 0;
  const uint64_t address = kMemoryControllerBase + item->offset + channel * kMemoryChannelStride;
  return uefi::ReadRegister<uint32_t>(address) >> item->shift & ((uint64_t{1} << item->width) - 1);
}

uint64_t ReadMillivolts(const OC_VOLTAGE_ITEM* item) {
  void* service = item ? uefi::Locate<void>(item->service) : nullptr;
  uint64_t millivolts = 0;
  if (service) reinterpret_cast<OC_VOLTAGE_SERVICE*>(service)(&millivolts);
  return millivolts;
}

}  // namespace

std::optional<OcItemKind> GetOcItemKind(EFI_STRING_ID prompt) {
  if (Find(kOcTimingItems, prompt)) return OcItemKind::kChannelB;
  if (Find(kOcVoltageItems, prompt)) return OcItemKind::kVoltage;
  if (Find(kOcRegisterItems, prompt)) return OcItemKind::kRegister;
  return std::nullopt;
}

std::u16string FormatOcItemValue(EFI_STRING_ID prompt, OcItemKind kind) {
  if (kind == OcItemKind::kRegister) return FormatText(u"%3d", ReadField(Find(kOcRegisterItems, prompt)));
  if (kind == OcItemKind::kVoltage) {
    const uint64_t millivolts = ReadMillivolts(Find(kOcVoltageItems, prompt));
    return FormatText(u"%d.%03dV", millivolts / 1000, millivolts % 1000);
  }
  const auto channel = static_cast<size_t>(kind);
  if (!IsChannelPopulated(channel)) return {};
  return FormatText(u"%5d", ReadField(Find(kOcTimingItems, prompt), channel));
}

}  // namespace setupapp
