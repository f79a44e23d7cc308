// The ATA commands of the security feature set, and the fields of IDENTIFY DEVICE.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "uefi/base.h"

namespace uefi::ata {

inline constexpr size_t kSectorSize = 512;

enum Command : uint8_t {
  kIdentifyDevice = 0xEC,
  kSecuritySetPassword = 0xF1,
  kSecurityErasePrepare = 0xF3,
  kSecurityEraseUnit = 0xF4,
  kSecurityDisablePassword = 0xF6,
};

// The bits of IdentifyData::security_status.
enum Security : uint16_t { kSupported = 1 << 0, kEnabled = 1 << 1, kLocked = 1 << 2, kFrozen = 1 << 3 };

// In its texts, the two characters of each word have changed places.
struct [[gnu::packed]] IdentifyData {
  static constexpr uint16_t kNotAta = 1 << 15;             // of `configuration`
  static constexpr uint16_t k48BitAddresses = 1 << 10;     // of `command_sets`
  static constexpr uint16_t kSectorFormatMask = 0xD000;    // of `sector_format`
  static constexpr uint16_t kLongLogicalSectors = 0x5000;  // under that mask
  static constexpr uint16_t kNonRotating = 1;              // of `rotation_rate`

  uint16_t configuration;
  uint16_t reserved0[9];
  char serial_number[20];
  uint16_t reserved1[7];
  char model[40];
  uint16_t reserved2[13];
  uint32_t sectors_28_bit;
  uint16_t reserved3[21];
  uint16_t command_sets;
  uint16_t reserved4[5];
  uint8_t erase_time;  // in units of two minutes
  uint8_t reserved5[21];
  uint64_t sectors_48_bit;
  uint16_t reserved6[2];
  uint16_t sector_format;
  uint16_t reserved7[10];
  uint32_t words_per_sector;
  uint16_t reserved8[9];
  uint16_t security_status;
  uint16_t reserved9[88];
  uint16_t rotation_rate;
  uint16_t reserved10[38];

  // Without the blanks that pad them.
  std::u16string Model() const;
  std::u16string SerialNumber() const;
  // In bytes; nothing for an ATAPI device.
  std::optional<uint64_t> Capacity() const;
};
static_assert(
    sizeof(IdentifyData) == kSectorSize && offsetof(IdentifyData, model) == 2 * 27 &&
    offsetof(IdentifyData, sectors_28_bit) == 2 * 60 && offsetof(IdentifyData, command_sets) == 2 * 83 &&
    offsetof(IdentifyData, erase_time) == 2 * 89 && offsetof(IdentifyData, sectors_48_bit) == 2 * 100 &&
    offsetof(IdentifyData, sector_format) == 2 * 106 && offsetof(IdentifyData, words_per_sector) == 2 * 117 &&
    offsetof(IdentifyData, security_status) == 2 * 128 && offsetof(IdentifyData, rotation_rate) == 2 * 217);

using Password = std::array<char, 32>;

// The data of the commands that take a password.
struct PasswordBlock {
  uint16_t control;  // 0: the user password, high security and the normal erase mode
  Password password;
  uint8_t reserved[478];
};
static_assert(sizeof(PasswordBlock) == kSectorSize);

}  // namespace uefi::ata
