// A Boot#### or Driver#### variable as the boot manager keeps it in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "uefi/device_path.h"

namespace post {

inline constexpr uint32_t LOAD_OPTION_ACTIVE = 0x1;
inline constexpr uint32_t LOAD_OPTION_HIDDEN = 0x8;

// One device of a legacy option's group.
struct LEGACY_DEVICE {
  static constexpr size_t kMaxNameLength = 50;

  uint16_t bbs_index = 0;
  std::u16string name;
};

struct BOOT_OPTION {
  uint16_t number = 0;
  // As the scan found it: another program may write the digits in lower case, and the variable can be
  // reached only under its own spelling.
  std::u16string variable_name;
  uint32_t attributes = 0;
  std::u16string description;
  bool named_after_drive = false;  // the description has gained the drive's connector and model
  uefi::DevicePath device_path;
  // What the FilePathList holds behind that path: a legacy option may name its device there.
  ByteVector further_paths;
  ByteVector optional_data;

  // A legacy option stands for a group of devices: where that group lies in the LegacyDevOrder
  // image, and its devices in group order.
  size_t legacy_group_offset = 0;
  std::vector<LEGACY_DEVICE> legacy_devices;

  bool IsActive() const { return attributes & LOAD_OPTION_ACTIVE; }
  bool IsHidden() const { return attributes & LOAD_OPTION_HIDDEN; }
  bool IsLegacy() const;

  // How many boot entries the option stands for: its devices, or one.
  size_t EntryCount() const { return IsLegacy() ? legacy_devices.size() : 1; }
};

// Decodes an EFI_LOAD_OPTION; nothing when any length in it is wrong.
std::optional<BOOT_OPTION> ParseLoadOption(uint16_t number, ByteSpan bytes);

// The device type of a path that begins with a BBS node; nothing for any other path.
std::optional<uint16_t> BbsDeviceType(const uefi::DevicePath& path);

}  // namespace post
