#include "post/platform/gpio.h"

#include <algorithm>
#include <span>

#include "uefi/hardware.h"

namespace post {
namespace {

// The values are those of a pad id's top byte.
enum class PchSeries : uint8_t { kH = 1, kLp = 2, kUnknown = 3 };

constexpr uint64_t kLpcDeviceIdAddress = 0xE00F8002;
constexpr uint64_t kSidebandWindow = 0xFD000000;

constexpr uint16_t kHSeriesIds[] = {0xA141, 0xA142, 0xA143, 0xA144, 0xA145, 0xA146, 0xA147, 0xA148, 0xA149,
                                    0xA14A, 0xA14B, 0xA14D, 0xA14E, 0xA150, 0xA151, 0xA152, 0xA153, 0xA154,
                                    0xA156, 0xA2C0, 0xA2C1, 0xA2C3, 0xA2C4, 0xA2C5, 0xA2C6, 0xA2C7, 0xA2C8,
                                    0xA2C9, 0xA2CE, 0xA2CF, 0xA2D0, 0xA2D1, 0xA2D2, 0xA2D3, 0xA2D4};
constexpr uint16_t kLpSeriesIds[] = {0x9D41, 0x9D42, 0x9D43, 0x9D46, 0x9D48, 0x9D4B, 0x9D4E,
                                     0x9D50, 0x9D51, 0x9D52, 0x9D53, 0x9D56, 0x9D58};

struct GPIO_GROUP_INFO {
  uint8_t port;
  uint16_t ownership_offset;
  uint16_t dw0_offset;
  uint16_t pad_count;

  uint32_t Read(uint16_t offset) const {
    return uefi::ReadRegister<uint32_t>(kSidebandWindow | port << 16 | offset);
  }
};

constexpr GPIO_GROUP_INFO kHSeriesGroups[] = {
    {0xAF, 0x20, 0x400, 24}, {0xAF, 0x2C, 0x4C0, 24}, {0xAE, 0x20, 0x400, 24}, {0xAE, 0x2C, 0x4C0, 24},
    {0xAE, 0x38, 0x580, 13}, {0xAE, 0x40, 0x5E8, 24}, {0xAE, 0x4C, 0x6A8, 24}, {0xAE, 0x58, 0x768, 24},
    {0xAC, 0x20, 0x400, 11}, {0xAD, 0x20, 0x400, 12},
};
constexpr GPIO_GROUP_INFO kLpSeriesGroups[] = {
    {0xAF, 0x20, 0x400, 24}, {0xAF, 0x30, 0x4C0, 24}, {0xAE, 0x20, 0x400, 24}, {0xAE, 0x30, 0x4C0, 24},
    {0xAE, 0x40, 0x580, 24}, {0xAC, 0x20, 0x400, 24}, {0xAC, 0x30, 0x4C0, 8},  {0xAD, 0x20, 0x400, 12},
};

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
  const uint32_t owners = group.Read(group.ownership_offset + number / kPadsPerRegister * sizeof(uint32_t));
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
  high = groups[group].Read(groups[group].dw0_offset + number * kBytesPerPad) & kInputState;
  return EFI_SUCCESS;
}

bool IsGpioInputLow(uint32_t pad) {
  bool high = true;
  return !EFI_ERROR(GpioGetInputValue(pad, high)) && !high;
}

}  // namespace post
