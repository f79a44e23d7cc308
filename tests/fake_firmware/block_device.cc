/*
 * Plays a drive whose blocks live in a map, and the removal of that drive during a transfer. Read
 * and Write first ask ReadError or WriteError whether the drive answers, then check the range, and
 * only then touch the map. Both questions go through Reach, which counts the bytes down to the
 * moment of the pull, lets the call under way wait, and starts the timer whose PollBus later takes
 * the handle away.
 */
#include "tests/fake_firmware/block_device.h"

#include <algorithm>

#include "tests/fake_firmware/bytes.h"
#include "tests/fake_firmware/events.h"
#include "tests/fake_firmware/handles.h"
#include "tests/fake_firmware/slot.h"
#include "uefi/handles.h"

namespace fake {

// `bytes` must cover at least one block, since LastBlock is the number of blocks less one: 64 MiB
// give 131072 blocks and a LastBlock of 131071.
BlockDevice::BlockDevice(const uefi::DevicePath& path, uint64_t bytes)
    : media{.MediaId = 1,
            .RemovableMedia = path.Find(MESSAGING_DEVICE_PATH, MSG_USB_DP).has_value(),
            .MediaPresent = true,
            .LogicalPartition = path.Find(MEDIA_DEVICE_PATH, MEDIA_HARDDRIVE_DP).has_value(),
            .BlockSize = kBlockSize,
            .LastBlock = bytes / kBlockSize - 1} {
  constexpr uint64_t kFirstRevision = 0x10000;
  Revision = kFirstRevision;
  Media = &media;
  Reset = kAlways<EFI_SUCCESS>;
  ReadBlocks = kMethod<&BlockDevice::Read>;
  WriteBlocks = kMethod<&BlockDevice::Write>;
  FlushBlocks = kAlways<EFI_SUCCESS>;
  handle_ = Handles::Instance().AddPath(path);
  Handles::Instance().Add<EFI_BLOCK_IO_PROTOCOL>(this, handle_);
}

void BlockDevice::Unplug() {
  media.MediaPresent = false;
  Handles::Instance().RemoveHandle(handle_);
}

BlockDevice::~BlockDevice() {
  // The timer's context is this object, so it must be closed before the object goes.
  if (bus_poll_) gBS->CloseEvent(bus_poll_);
  Unplug();
}

void EFIAPI BlockDevice::PollBus(EFI_EVENT, void* device) {
  auto& self = *static_cast<BlockDevice*>(device);
  // The timer is periodic, so a device still in use is simply looked at again at the next poll.
  // Once the device is unplugged, MediaPresent is false and further polls do nothing.
  if (self.media.MediaPresent && !self.InUse() && !self.bus_keeps_handle) self.Unplug();
}

EFI_STATUS BlockDevice::Reach(uint64_t bytes) {
  // The stock stack's transfers are no larger, and each of them waits this long.
  constexpr uint64_t kLargestTransfer = 64 << 10;
  constexpr Duration kTimeout = std::chrono::seconds(30);
  constexpr uint64_t kBusPollInterval = 10'000'000;  // In units of 100 ns: a second.
  // Comes before the check of `pulled_`, which stays set: after the handle is gone the answer is
  // EFI_NO_MEDIA and no longer EFI_DEVICE_ERROR.
  if (!media.MediaPresent) return EFI_NO_MEDIA;
  if (pulled_) return EFI_DEVICE_ERROR;
  if (!bytes_until_pulled_) return EFI_SUCCESS;
  // A transfer that just uses up the rest still succeeds: after PullAfter(1024), two reads of 512
  // bytes pass and the third fails.
  if (bytes <= *bytes_until_pulled_) {
    *bytes_until_pulled_ -= bytes;
    return EFI_SUCCESS;
  }
  // Set before the wait, so that a call made while this one waits fails at once instead of waiting
  // too.
  pulled_ = true;
  {
    const RaisedPriority file_system_lock(TPL_CALLBACK);
    // Rounded up: a call for 100 KiB counts as two transfers and so waits a minute in all.
    const uint64_t transfers = std::max<uint64_t>(1, (bytes + kLargestTransfer - 1) / kLargestTransfer);
    for (uint64_t transfer = 0; transfer < transfers; ++transfer, ++timed_out_transfers) {
      Events::Instance().Busy(kTimeout);
    }
  }
  gBS->CreateEvent(EVT_TIMER | EVT_NOTIFY_SIGNAL, TPL_CALLBACK, PollBus, this, &bus_poll_);
  gBS->SetTimer(bus_poll_, TimerPeriodic, kBusPollInterval);
  return EFI_DEVICE_ERROR;
}

// Asking is not free of effect: Reach takes the bytes off what is left before the pull, just as a
// real read does. A drive that is gone outranks `read_status`.
EFI_STATUS BlockDevice::ReadError(uint64_t bytes) {
  Events::Instance().RequireAtMost(TPL_CALLBACK, "reading a drive");
  if (const EFI_STATUS error = Reach(bytes)) return error;
  return read_status;
}

EFI_STATUS BlockDevice::WriteError(uint64_t bytes) {
  Events::Instance().RequireAtMost(TPL_CALLBACK, "writing a drive");
  if (const EFI_STATUS error = Reach(bytes)) return error;
  return media.ReadOnly ? EFI_WRITE_PROTECTED : write_status;
}

EFI_STATUS BlockDevice::CheckRange(uint32_t media_id, EFI_LBA first, size_t size, const void* buffer) const {
  if (media_id != media.MediaId) return EFI_MEDIA_CHANGED;
  if (size % media.BlockSize != 0) return EFI_BAD_BUFFER_SIZE;
  // Compares with the number of blocks left instead of adding to `first`, so a huge `first` cannot
  // wrap round. With a LastBlock of 131071, a `first` of 131070 leaves room for two blocks.
  const bool inside = first <= media.LastBlock && size / media.BlockSize <= media.LastBlock - first + 1;
  return buffer && inside ? EFI_SUCCESS : EFI_INVALID_PARAMETER;
}

EFI_STATUS BlockDevice::Read(uint32_t media_id, EFI_LBA first, size_t size, void* buffer) {
  if (const EFI_STATUS error = ReadError(size)) return error;
  if (const EFI_STATUS error = CheckRange(media_id, first, size, buffer)) return error;
  for (size_t done = 0; done < size; done += media.BlockSize, ++first) {
    // Looks before indexing, because operator[] would add an entry for a block that was only read.
    // The resize then fills what was never written with zeros.
    ByteVector block = blocks.contains(first) ? blocks[first] : ByteVector{};
    block.resize(media.BlockSize);
    std::ranges::copy(block, static_cast<uint8_t*>(buffer) + done);
  }
  return EFI_SUCCESS;
}

EFI_STATUS BlockDevice::Write(uint32_t media_id, EFI_LBA first, size_t size, const void* buffer) {
  if (const EFI_STATUS error = WriteError(size)) return error;
  if (const EFI_STATUS error = CheckRange(media_id, first, size, buffer)) return error;
  for (size_t done = 0; done < size; done += media.BlockSize) {
    blocks[first++] = BytesAt(static_cast<const uint8_t*>(buffer) + done, media.BlockSize);
  }
  return EFI_SUCCESS;
}

}  // namespace fake
