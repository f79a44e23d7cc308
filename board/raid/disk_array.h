// The sample board's RAID disks. They are pretended: no volume is ever backed by a real disk.
#pragma once

#include <array>
#include <string>

#include "uefi/platform/raid_config.h"

namespace board {

struct ArrayDisk {
  const char16_t* port_type;
  const char16_t* address;
  const char16_t* model;
  uint32_t tenths_of_gigabytes;
};

// By port.
inline constexpr ArrayDisk kArrayDisks[rst::kPortCount] = {
    {rst::kSataPortType, u"0.0", u"Tern HD1000", 9315},  {rst::kSataPortType, u"0.1", u"Tern HD1000", 9315},
    {rst::kSataPortType, u"0.2", u"Tern HD2000", 18630}, {rst::kSataPortType, u"0.3", u"Tern HD2000", 18630},
    {rst::kPciePortType, u"1.0", u"Swift NV512", 4769},  {rst::kPciePortType, u"2.0", u"Swift NV512", 4769},
};
inline constexpr uint8_t kAllArrayDisks = rst::Bit(rst::kPortCount) - 1;
inline constexpr uint8_t kRaid0 = 1;

struct ArrayVolume {
  uint8_t level = 0;
  uint8_t disks = 0;  // none: there is no such volume

  bool operator==(const ArrayVolume&) const = default;
};
using ArrayVolumes = std::array<ArrayVolume, rst::kVolumeCount>;

// Under rst::kConfigGuid. It stands for what a real driver keeps on the disks.
inline constexpr char16_t kArrayVolumesName[] = u"RaidVolumes";

ArrayVolumes ReadVolumes();
uint8_t FreeDisks();
// False when the disks are taken, of two kinds, or not as many as the level needs.
bool AddVolume(const ArrayVolume& volume);
bool DeleteVolume(uint8_t index);

std::u16string SizeText(const ArrayDisk& disk);
std::u16string SizeText(const ArrayVolume& volume);

}  // namespace board
