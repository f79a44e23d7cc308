// The chipset's management engine, whose own setup (MEBX) can be asked for during POST.
#pragma once

#include "uefi/base.h"

struct ME_HOST_INTERFACE_PROTOCOL {
  static constexpr EFI_GUID kGuid = "3C7BC880-41F8-4869-AEFC-870A3ED28299"_guid;
  static constexpr uint32_t kNormalMode = 0;
  static constexpr uint32_t kFailedMode = 6;

  void* Reserved[8];
  EFI_STATUS(EFIAPI* GetOperatingMode)(uint32_t* mode);
};

// The head of a table of configuration blocks, which follow it.
struct ME_POLICY_PROTOCOL {
  static constexpr EFI_GUID kGuid = "6725E645-4A7F-9969-82EC-D18721DE5A57"_guid;

  uint16_t reserved0;
  uint16_t total_size;
  uint8_t reserved1[26];
  uint16_t block_count;
  uint32_t reserved2;
};
static_assert(sizeof(ME_POLICY_PROTOCOL) == 36 && offsetof(ME_POLICY_PROTOCOL, block_count) == 30);

struct ME_BLOCK_HEADER {
  uint16_t reserved0;
  uint16_t length;
  uint32_t reserved1;
  EFI_GUID name;
};

struct [[gnu::packed]] ME_CONFIG_BLOCK {
  static constexpr EFI_GUID kName = "3F12AB6B-B04D-4824-BFB6-3EE75D020B84"_guid;
  static constexpr uint32_t kMebxRequested = 1 << 11;

  ME_BLOCK_HEADER header;
  uint32_t reserved;
  uint32_t flags;
};
static_assert(offsetof(ME_CONFIG_BLOCK, flags) == 28);

// Signalled by the platform when the user has left MEBX.
inline constexpr EFI_GUID MEBX_EXIT_GROUP = "03FDF171-1D67-4ACE-A904-3E36D338FA74"_guid;

// "MeSetup", the management engine's settings. It is read as long as "Setup", whose size it shares.
inline constexpr EFI_GUID kMeSetupGuid = "5432122D-D034-49D2-A6DE-65A829EB4C74"_guid;
inline constexpr size_t kMeFirmwareKind = 1796;
inline constexpr uint8_t kMeFirmwareWithMebx = 4;
