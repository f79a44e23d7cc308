// The disks and volumes of the Intel RST driver. Setup never talks to the disks itself: it presses the
// questions of that driver's forms, and reads its store and its strings. Without the driver there are none.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace setupapp {

enum class PortType : uint8_t { kPcie, kSata };
enum class RaidType : uint8_t { kRaid0, kRaid1, kRaid5, kRaid10 };

struct RaidDisk {
  uint8_t port;
  PortType type;
  bool available;       // for a new volume
  std::u16string text;  // two lines: port and model, size and port type

  bool operator==(const RaidDisk&) const = default;
};

struct RaidVolume {
  std::u16string name;
  std::u16string level;
  std::u16string size;
  std::u16string status;
  std::vector<RaidDisk> disks;
};

std::vector<RaidDisk> ListRaidDisks(PortType ports);
std::vector<RaidVolume> ListRaidVolumes();

// The fewest that the type can do with.
size_t DisksNeeded(RaidType type);
size_t CountEligibleDisks(PortType ports);
// What a new volume would take: the first available disks, or all of them for RAID 0. None if they are too
// few.
std::vector<RaidDisk> PickEligibleDisks(PortType ports, RaidType type);

// Destroys what is on exactly these disks. Nothing when no volume came of it.
std::optional<RaidVolume> CreateRaidVolume(RaidType type, std::span<const RaidDisk> disks);

}  // namespace setupapp
