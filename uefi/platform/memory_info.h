// What the board tells of its memory, and the choice of a memory profile.
#pragma once

#include "uefi/base.h"

// Two sockets for channel A, then two for channel B.
inline constexpr size_t kDimmCount = 4;

struct MEMORY_INFO_PROTOCOL {
  static constexpr EFI_GUID kGuid = "D4D2F201-50E8-4D45-8E05-FD49A82A1569"_guid;
  static constexpr uint8_t kDimmPresent = 2;

  uint8_t reserved0[128];
  uint32_t size;   // MB
  uint16_t speed;  // MHz
  uint8_t reserved1[18];
  uint8_t dimm_status[kDimmCount];
};
static_assert(offsetof(MEMORY_INFO_PROTOCOL, speed) == 132 &&
              offsetof(MEMORY_INFO_PROTOCOL, dimm_status) == 152);

struct DIMM_INFO_RECORD {
  char16_t description[52];
  uint64_t size;   // MB
  uint64_t speed;  // MHz
};
static_assert(offsetof(DIMM_INFO_RECORD, size) == 104 && sizeof(DIMM_INFO_RECORD) == 120);

struct DIMM_INFO_PROTOCOL {
  static constexpr EFI_GUID kGuid = "2B1A35EE-E799-40B4-A7BB-B3EA3535D1C7"_guid;

  // Fails for an empty socket.
  EFI_STATUS(EFIAPI* GetDimmInfo)(uint8_t socket, DIMM_INFO_RECORD* record);
};

// Chooses among the X.M.P. profiles of the modules. The options are the profiles that there are, in order,
// and then "Disabled".
struct PLATFORM_SELECTOR_PROTOCOL {
  static constexpr EFI_GUID kGuid = "20E28787-DF32-4BDA-B7E7-CBBDA3371EF8"_guid;
  static constexpr uint8_t kFirstProfile = 1 << 0;
  static constexpr uint8_t kSecondProfile = 1 << 1;
  static constexpr uint8_t kDisabled = 0xFF;

  uint8_t(EFIAPI* GetProfiles)();
  void(EFIAPI* Select)(uint8_t option);
  void(EFIAPI* GetSelection)(uint8_t* option);  // or kDisabled
  void* reserved;
  char16_t description[64];  // of the selected option
};
static_assert(offsetof(PLATFORM_SELECTOR_PROTOCOL, description) == 32);
