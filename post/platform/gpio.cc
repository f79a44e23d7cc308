#include "post/platform/gpio.h"

#include <algorithm>
#include <span>

#include "uefi/hardware.h"
#include "uefi/platform/chipset.h"

namespace post {
namespace {

uint32_t ReadGroupRegister(const GPIO_GROUP_INFO& group, uint16_t offset) {
  return uefi::ReadRegister<uint32_t>(kSidebandWindow | group.port << 16 | offset);
}

PchSeries GetPchSeries() {
  static PchSeries series = PchSeries::kUnknown;
  if (series != PchSeries::kUnknown) return series;
  const auto id = uefi::ReadRegister<uint16_t>(kLpcDeviceIdAddress);
  if (std::ranges::count(kHSeriesIds, id)) series = PchSeries::kH;
  if (std::ranges::count(kLpSeriesIds, id)) series = PchSeries::kLp;
  return series;
}

std::span<const GPIO_GROUP_INFO> GetGpioGroupTable(PchSeries series) {
  if (series == PchSeries::kH) return kHSeriesGroups;
  if (series == PchSeries::kLp) return kLpSeriesGroups;
  return {};
}

bool IsOwnedByHost(const GPIO_GROUP_INFO& group, uint16_t number) {
  constexpr int kPadsPerRegister = 8;
  constexpr int kBitsPerPad = 4;
  constexpr uint32_t kOwnerMask = 0b11;
  const uint32_t owners =
      ReadGroupRegister(group, group.ownership_offset + number / kPadsPerRegister * sizeof(uint32_t));
  return (owners >> (number % kPadsPerRegister * kBitsPerPad) & kOwnerMask) == 0;
}

}  // namespace

EFI_STATUS GpioGetInputValue(uint32_t pad, bool& high) {
  constexpr int kBytesPerPad = 8;
  constexpr uint32_t kInputState = 1 << 1;
  const auto pad_series = static_cast<PchSeries>(pad >> 24);
  const auto group = static_cast<uint8_t>(pad >> 16);
  const auto number = static_cast<uint16_t>(pad);

  const PchSeries series = GetPchSeries();
  const auto groups = GetGpioGroupTable(series);
  if (pad_series != series || group >= groups.size() || number >= groups[group].pad_count) {
    return EFI_INVALID_PARAMETER;
  }
  if (!IsOwnedByHost(groups[group], number)) return EFI_UNSUPPORTED;
  high = ReadGroupRegister(groups[group], groups[group].dw0_offset + number * kBytesPerPad) & kInputState;
  return EFI_SUCCESS;
}

bool IsGpioInputLow(uint32_t pad) {
  bool high = true;
  return !EFI_ERROR(GpioGetInputValue(pad, high)) && !high;
}

}  // namespace post
