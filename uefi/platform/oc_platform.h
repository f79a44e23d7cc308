// The board's processor and overclocking interface.
#pragma once

#include "uefi/base.h"

struct OC_PLATFORM_PROTOCOL {
  static constexpr EFI_GUID kGuid = "9851740C-22E0-440D-9090-EF2D71C251C9"_guid;

  // Items of one byte.
  static constexpr uint32_t kNoticeSuppressed = 0x1310;  // 1: no overclocking notice at POST
  static constexpr uint32_t kWarmResetSuffices = 0x1314;
  static constexpr uint32_t kMaxNonTurboRatio = 0x8270;
  // Read before the frequencies are worked out; its value is not used.
  static constexpr uint32_t kFrequencyQuery = 0x8288;

  void* Reserved;
  EFI_STATUS(EFIAPI* GetItem)(OC_PLATFORM_PROTOCOL*, uint32_t item, void* value);
  EFI_STATUS(EFIAPI* SetItem)(OC_PLATFORM_PROTOCOL*, uint32_t item, uint8_t value);
};
static_assert(offsetof(OC_PLATFORM_PROTOCOL, SetItem) == 16);

// Has no interface. While it is installed, the reset that ends setup may have to be a cold one.
struct RESET_POLICY_PROTOCOL {
  static constexpr EFI_GUID kGuid = "8731BF4A-654D-4AF8-B9A2-2115C8070CF9"_guid;
};

// The hand-off block in which the early firmware tells of the overclocking state of this boot.
inline constexpr EFI_GUID kOcStateHobGuid = "2193D8E5-4A71-45BF-A326-B1485754D3AA"_guid;
// Its flags, at 9586 in the whole block, counted from the end of the block's GUID header and name (24 bytes).
inline constexpr size_t kOcStateFlags = 9586 - 24;
// The early firmware has set the stored base clock aside for this boot.
inline constexpr uint8_t kOcBaseClockOverridden = 1 << 4;
