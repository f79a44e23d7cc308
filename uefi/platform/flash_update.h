// The board's flash-update service. Every BIOS image carries a driver that provides one for that image.
#pragma once

#include "uefi/base.h"

// The firmware file of that driver.
inline constexpr EFI_GUID kFlashDriverFile = "97AF1D95-203C-42DE-8D6B-D13EB7E5A55A"_guid;

// What may stand before the firmware in a BIOS image.
struct [[gnu::packed]] UPDATE_CAPSULE_HEADER {
  static constexpr EFI_GUID kGuid = "4A3CA68B-7723-48FB-803D-578CC1FEC44D"_guid;

  EFI_GUID Guid;
  uint32_t HeaderSize;
  uint32_t Flags;
  uint32_t ImageSize;  // with the header
  uint16_t FirmwareOffset;
};
static_assert(sizeof(UPDATE_CAPSULE_HEADER) == 30);

// The texts are ASCII. They describe the running firmware until an image has passed the check, and then that.
struct [[gnu::packed]] FLASH_UPDATE_DATA {
  uint8_t Reserved1[25];
  const char* VersionMajor;
  const char* VersionMinor;
  uint8_t Reserved2[8];
  const char* Date;
  uint8_t Reserved3[4];
  uint32_t* Mode;
  const uint32_t* Remaining;  // counts down during an update, in units of the service's choice
  const char* Model;
  const char* Error;  // why an update has failed
};
static_assert(offsetof(FLASH_UPDATE_DATA, VersionMajor) == 25);
static_assert(offsetof(FLASH_UPDATE_DATA, Date) == 49);
static_assert(offsetof(FLASH_UPDATE_DATA, Mode) == 61);
static_assert(offsetof(FLASH_UPDATE_DATA, Error) == 85);

struct FLASH_UPDATE_PROTOCOL {
  static constexpr EFI_GUID kGuid = "87D4C966-0B3D-486B-8D53-E5D1C9D82E40"_guid;
  // What the update tool passes as the mode and the options. Their meaning is the service's business.
  static constexpr uint32_t kMode = 0x40101;
  static constexpr size_t kOptions = 16;

  using Progress = uint32_t(EFIAPI*)();
  // `image` is the whole file, with its capsule header. The result is 0 for success.
  using Operation = uint32_t(EFIAPI*)(const void* image, Progress, size_t options);

  uint64_t Reserved;
  FLASH_UPDATE_DATA* Data;
  Operation Update;
  Operation Check;
};
static_assert(sizeof(FLASH_UPDATE_PROTOCOL) == 32);
