// The board's SATA bus service: a list of drives, and ATA commands to each.
#pragma once

#include <algorithm>
#include <vector>

#include "uefi/base.h"

struct [[gnu::packed]] ATA_COMMAND_BLOCK {
  void* data;
  uint32_t data_size;
  uint8_t features;
  uint8_t reserved0;
  uint16_t sector_count;
  uint8_t reserved1[7];
  uint8_t command;
  uint8_t reserved2[25];
};
static_assert(sizeof(ATA_COMMAND_BLOCK) == 49 && offsetof(ATA_COMMAND_BLOCK, sector_count) == 14 &&
              offsetof(ATA_COMMAND_BLOCK, command) == 23);

struct SATA_BUS_INTERFACE_PROTOCOL;

struct SATA_DEVICE_LINK {
  SATA_DEVICE_LINK* next;
};

struct SATA_DEVICE {
  static constexpr uint8_t kKindDisk = 4;

  uint8_t reserved0[8];
  uint8_t port;
  uint8_t reserved1[2];
  uint8_t kind;
  uint8_t reserved2[12];
  uint32_t device_type;  // 0 for an ATA drive.
  uint8_t reserved3[7];
  uint8_t identify_data[512];
  uint8_t reserved4[301];
  SATA_BUS_INTERFACE_PROTOCOL* commands;
  uint8_t reserved5[64];
  SATA_DEVICE_LINK link;

  uint16_t IdentifyWord(size_t word) const {
    return static_cast<uint16_t>(identify_data[2 * word] | identify_data[2 * word + 1] << 8);
  }

  // The device whose `link` this is; null at the end of the list.
  static SATA_DEVICE* FromLink(SATA_DEVICE_LINK* link) {
    if (link == nullptr) return nullptr;
    return reinterpret_cast<SATA_DEVICE*>(reinterpret_cast<uint8_t*>(link) - offsetof(SATA_DEVICE, link));
  }
  SATA_DEVICE* Next() const { return FromLink(link.next); }
};
static_assert(offsetof(SATA_DEVICE, device_type) == 24 && offsetof(SATA_DEVICE, identify_data) == 35 &&
              offsetof(SATA_DEVICE, commands) == 848 && offsetof(SATA_DEVICE, link) == 920);

// Both commands return when the drive has finished; EFI_DEVICE_ERROR means that it aborted.
struct SATA_BUS_INTERFACE_PROTOCOL {
  static constexpr EFI_GUID kGuid = "B2FA4764-3B6E-43D3-91DF-87D15A3E5668"_guid;

  uint8_t reserved0[88];
  SATA_DEVICE_LINK* devices;
  uint8_t reserved1[64];
  EFI_STATUS(EFIAPI* DataCommand)(SATA_DEVICE* device, ATA_COMMAND_BLOCK* command, BOOLEAN to_drive);
  void* reserved2;
  EFI_STATUS(EFIAPI* NonDataCommand)(SATA_DEVICE* device, ATA_COMMAND_BLOCK* command);

  SATA_DEVICE* FirstDevice() const { return SATA_DEVICE::FromLink(devices); }

  // The drives in list order. A board may close its list into a ring, as UEFI keeps its lists, instead of
  // ending it; the walk then stops at the first drive that comes round again.
  std::vector<SATA_DEVICE*> Devices() const {
    std::vector<SATA_DEVICE*> drives;
    for (SATA_DEVICE* drive = FirstDevice(); drive && std::ranges::find(drives, drive) == drives.end();
         drive = drive->Next()) {
      drives.push_back(drive);
    }
    return drives;
  }
};
static_assert(offsetof(SATA_BUS_INTERFACE_PROTOCOL, DataCommand) == 160 &&
              offsetof(SATA_BUS_INTERFACE_PROTOCOL, NonDataCommand) == 176);
