// The compatibility support module, which boots devices through the BIOS Boot Specification.
#pragma once

#include "uefi/base.h"
#include "uefi/protocols/device_path.h"

// BBS_TABLE::BootPriority: boot order from 0 upward, or one of these.
inline constexpr uint16_t BBS_DO_NOT_BOOT_FROM = 0xFFFC;
inline constexpr uint16_t BBS_LOWEST_PRIORITY = 0xFFFD;
inline constexpr uint16_t BBS_UNPRIORITIZED_ENTRY = 0xFFFE;
inline constexpr uint16_t BBS_IGNORE_ENTRY = 0xFFFF;

// BBS_TABLE::DeviceType
inline constexpr uint16_t BBS_FLOPPY = 0x01;
inline constexpr uint16_t BBS_HARDDISK = 0x02;
inline constexpr uint16_t BBS_CDROM = 0x03;
inline constexpr uint16_t BBS_PCMCIA = 0x04;
inline constexpr uint16_t BBS_USB = 0x05;
inline constexpr uint16_t BBS_EMBED_NETWORK = 0x06;
inline constexpr uint16_t BBS_BEV_DEVICE = 0x80;

struct [[gnu::packed]] BBS_TABLE {
  uint16_t BootPriority;
  uint32_t Bus;
  uint32_t Device;
  uint32_t Function;
  uint8_t Class;
  uint8_t SubClass;
  uint16_t MfgStringOffset;
  uint16_t MfgStringSegment;
  uint16_t DeviceType;
  uint16_t StatusFlags;
  uint16_t BootHandlerOffset;
  uint16_t BootHandlerSegment;
  uint16_t DescStringOffset;
  uint16_t DescStringSegment;
  uint32_t InitPerReserved;
  uint32_t AdditionalIrq13Handler;
  uint32_t AdditionalIrq18Handler;
  uint32_t AdditionalIrq19Handler;
  uint32_t AdditionalIrq40Handler;
  uint8_t AssignedDriveNumber;
  uint32_t AdditionalIrq41Handler;
  uint32_t AdditionalIrq46Handler;
  EFI_HANDLE DeviceHandle;  // the two IBV words, in which the platform keeps the device's handle
};
static_assert(sizeof(BBS_TABLE) == 69);
static_assert(offsetof(BBS_TABLE, DeviceType) == 20);
static_assert(offsetof(BBS_TABLE, DescStringOffset) == 28);
static_assert(offsetof(BBS_TABLE, DeviceHandle) == 61);

// One IDE channel.
struct [[gnu::packed]] HDD_INFO {
  uint16_t Status;
  uint32_t Bus;
  uint32_t Device;
  uint32_t Function;
  uint16_t CommandBaseAddress;
  uint16_t ControlBaseAddress;
  uint16_t BusMasterAddress;
  uint8_t HddIrq;
  uint16_t IdentifyDrive[2][256];  // master, slave
};
static_assert(sizeof(HDD_INFO) == 1045);
static_assert(offsetof(HDD_INFO, IdentifyDrive) == 21);

struct EFI_LEGACY_BIOS_PROTOCOL {
  static constexpr EFI_GUID kGuid = "DB9A1E3D-45CB-4ABB-853B-E5387FDB2E2D"_guid;

  void* Int86;
  void* FarCall86;
  void* CheckPciRom;
  void* InstallPciRom;
  EFI_STATUS(EFIAPI* LegacyBoot)
  (EFI_LEGACY_BIOS_PROTOCOL* self, const EFI_DEVICE_PATH_PROTOCOL* boot_option, uint32_t load_options_size,
   void* load_options);
  void* UpdateKeyboardLedStatus;
  EFI_STATUS(EFIAPI* GetBbsInfo)
  (EFI_LEGACY_BIOS_PROTOCOL* self, uint16_t* hdd_count, HDD_INFO** hdd_info, uint16_t* bbs_count,
   BBS_TABLE** bbs_table);
  void* ShadowAllLegacyOproms;
  void* PrepareToBootEfi;
  void* GetLegacyRegion;
  void* CopyLegacyRegion;
  void* BootUnconventionalDevice;
};
static_assert(offsetof(EFI_LEGACY_BIOS_PROTOCOL, GetBbsInfo) == 48);
