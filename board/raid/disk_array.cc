#include "board/raid/disk_array.h"

#include <algorithm>
#include <vector>

#include "uefi/text.h"
#include "uefi/variables.h"

namespace board {
namespace {

std::vector<ArrayDisk> DisksOf(const ArrayVolume& volume) {
  std::vector<ArrayDisk> disks;
  for (uint8_t port = 0; port < rst::kPortCount; ++port) {
    if (volume.disks & rst::Bit(port)) disks.push_back(kArrayDisks[port]);
  }
  return disks;
}

// How many disks' worth of data the volume holds; 0 when the level cannot be built from that many.
size_t DataDisks(uint8_t level, size_t count) {
  if (level == kRaid0 && count >= 2) return count;
  if (level == rst::kRaid1 && count == 2) return 1;
  if (level == rst::kRaid5 && count >= 3) return count - 1;
  return level == rst::kRaid10 && count == 4 ? 2 : 0;
}

bool WriteVolumes(const ArrayVolumes& volumes) {
  return !EFI_ERROR(
      uefi::WriteVariable(kArrayVolumesName, rst::kConfigGuid, uefi::kPersistent, BytesOf(volumes)));
}

std::u16string Gigabytes(uint64_t tenths) {
  return uefi::ToDecimal(tenths / 10) + u"." + uefi::ToDecimal(tenths % 10) + u"GB";
}

}  // namespace

ArrayVolumes ReadVolumes() {
  return uefi::ReadVariableAs<ArrayVolumes>(kArrayVolumesName, rst::kConfigGuid).value_or(ArrayVolumes());
}

uint8_t FreeDisks() {
  uint8_t disks = kAllArrayDisks;
  for (const ArrayVolume& volume : ReadVolumes()) disks &= ~volume.disks;
  return disks;
}

bool AddVolume(const ArrayVolume& volume) {
  const std::vector<ArrayDisk> disks = DisksOf(volume);
  if ((volume.disks & ~FreeDisks()) || DataDisks(volume.level, disks.size()) == 0) return false;
  if (disks.front().port_type != disks.back().port_type) return false;

  ArrayVolumes volumes = ReadVolumes();
  auto* unused = std::ranges::find(volumes, 0, &ArrayVolume::disks);
  if (unused == volumes.end()) return false;
  *unused = volume;
  return WriteVolumes(volumes);
}

bool DeleteVolume(uint8_t index) {
  ArrayVolumes volumes = ReadVolumes();
  volumes[index] = {};
  return WriteVolumes(volumes);
}

std::u16string SizeText(const ArrayDisk& disk) { return Gigabytes(disk.tenths_of_gigabytes); }

std::u16string SizeText(const ArrayVolume& volume) {
  const std::vector<ArrayDisk> disks = DisksOf(volume);
  if (disks.empty()) return Gigabytes(0);
  const ArrayDisk smallest = std::ranges::min(disks, {}, &ArrayDisk::tenths_of_gigabytes);
  return Gigabytes(smallest.tenths_of_gigabytes * DataDisks(volume.level, disks.size()));
}

}  // namespace board
