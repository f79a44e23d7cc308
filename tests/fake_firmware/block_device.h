// A disk or partition as Block IO shows it. Blocks that were never written read as zeros.
#pragma once

#include <map>

#include "uefi/device_path.h"
#include "uefi/protocols/block_io.h"

namespace fake {

class BlockDevice : public EFI_BLOCK_IO_PROTOCOL {
 public:
  static constexpr uint32_t kBlockSize = 512;

  // Publishes itself on a new handle. The path decides whether it is a partition and whether it is removable.
  explicit BlockDevice(const uefi::DevicePath& path, uint64_t bytes = 64 << 20);
  BlockDevice(const BlockDevice&) = delete;
  ~BlockDevice() { Unplug(); }

  EFI_HANDLE handle() const { return handle_; }
  // Takes the handle away. The device answers EFI_NO_MEDIA to whoever still holds one of its interfaces.
  void Unplug();

  // Why a transfer would fail now.
  EFI_STATUS ReadError() const;
  EFI_STATUS WriteError() const;

  EFI_BLOCK_IO_MEDIA media;
  std::map<EFI_LBA, ByteVector> blocks;
  EFI_STATUS read_status = EFI_SUCCESS;
  EFI_STATUS write_status = EFI_SUCCESS;

 private:
  EFI_STATUS CheckRange(uint32_t media_id, EFI_LBA first, size_t size, const void* buffer) const;
  EFI_STATUS Read(uint32_t media_id, EFI_LBA first, size_t size, void* buffer);
  EFI_STATUS Write(uint32_t media_id, EFI_LBA first, size_t size, const void* buffer);

  EFI_HANDLE handle_;
};

}  // namespace fake
