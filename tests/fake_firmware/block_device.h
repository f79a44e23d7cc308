// A disk or partition as Block IO shows it. Blocks that were never written read as zeros.
#pragma once

#include <map>
#include <optional>

#include "uefi/device_path.h"
#include "uefi/protocols/block_io.h"

namespace fake {

class BlockDevice : public EFI_BLOCK_IO_PROTOCOL {
 public:
  static constexpr uint32_t kBlockSize = 512;

  // Publishes itself on a new handle. The path decides whether it is a partition and whether it is removable.
  explicit BlockDevice(const uefi::DevicePath& path, uint64_t bytes = 64 << 20);
  BlockDevice(const BlockDevice&) = delete;
  virtual ~BlockDevice();

  EFI_HANDLE handle() const { return handle_; }
  // Takes the handle away. The device answers EFI_NO_MEDIA to whoever still holds one of its interfaces.
  void Unplug();
  // The user pulls the device in the middle of the transfer that goes beyond `bytes` more, read or written.
  // As on the stock USB stack: each transfer of the call under way waits for the controller's time-out, which
  // the file system's lock at TPL_CALLBACK keeps the bus from cutting short; the call fails with
  // EFI_DEVICE_ERROR, and later ones at once; the handle goes at a poll of the bus, seconds later, once
  // nothing on the device is open.
  void PullAfter(uint64_t bytes) { bytes_until_pulled_ = bytes; }
  // Whether the user has pulled it, though its handle may still be there.
  bool pulled() const { return pulled_ || !media.MediaPresent; }

  // Why a transfer of that many bytes would fail now.
  EFI_STATUS ReadError(uint64_t bytes = kBlockSize);
  EFI_STATUS WriteError(uint64_t bytes = kBlockSize);

  EFI_BLOCK_IO_MEDIA media;
  std::map<EFI_LBA, ByteVector> blocks;
  EFI_STATUS read_status = EFI_SUCCESS;
  EFI_STATUS write_status = EFI_SUCCESS;
  // The transfers that waited for a device that was no longer there.
  size_t timed_out_transfers = 0;
  // The stock bus sometimes keeps a pulled device's handle for good, its calls failing at once.
  bool bus_keeps_handle = false;

 protected:
  // A failure once the device has been pulled; late for the call that was under way.
  EFI_STATUS Reach(uint64_t bytes);
  // Whether something on the device is open, which keeps the bus from taking it away.
  virtual bool InUse() const { return false; }

 private:
  EFI_STATUS CheckRange(uint32_t media_id, EFI_LBA first, size_t size, const void* buffer) const;
  EFI_STATUS Read(uint32_t media_id, EFI_LBA first, size_t size, void* buffer);
  EFI_STATUS Write(uint32_t media_id, EFI_LBA first, size_t size, const void* buffer);

  static void EFIAPI PollBus(EFI_EVENT event, void* device);

  EFI_HANDLE handle_;
  std::optional<uint64_t> bytes_until_pulled_;
  bool pulled_ = false;
  EFI_EVENT bus_poll_ = nullptr;
};

}  // namespace fake
