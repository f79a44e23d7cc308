// The Block IO protocol.
#pragma once

#include "uefi/base.h"

struct EFI_BLOCK_IO_MEDIA {
  uint32_t MediaId;
  BOOLEAN RemovableMedia;
  BOOLEAN MediaPresent;
  BOOLEAN LogicalPartition;
  BOOLEAN ReadOnly;
  BOOLEAN WriteCaching;
  uint32_t BlockSize;
  uint32_t IoAlign;
  EFI_LBA LastBlock;
};
static_assert(sizeof(EFI_BLOCK_IO_MEDIA) == 32);

struct EFI_BLOCK_IO_PROTOCOL {
  static constexpr EFI_GUID kGuid = "964E5B21-6459-11D2-8E39-00A0C969723B"_guid;
  using Self = EFI_BLOCK_IO_PROTOCOL;

  uint64_t Revision;
  EFI_BLOCK_IO_MEDIA* Media;
  EFI_STATUS(EFIAPI* Reset)(Self*, BOOLEAN extended_verification);
  EFI_STATUS(EFIAPI* ReadBlocks)(Self*, uint32_t media_id, EFI_LBA, size_t size, void* buffer);
  EFI_STATUS(EFIAPI* WriteBlocks)(Self*, uint32_t media_id, EFI_LBA, size_t size, const void* buffer);
  EFI_STATUS(EFIAPI* FlushBlocks)(Self*);
};
static_assert(sizeof(EFI_BLOCK_IO_PROTOCOL) == 48);

// The Disk IO protocol, which the partition and file-system drivers open on top of Block IO.
constexpr EFI_GUID kDiskIoProtocolGuid = "CE345171-BA0B-11D2-8E4F-00A0C969723B"_guid;
