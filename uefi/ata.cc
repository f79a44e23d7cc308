#include "uefi/ata.h"

#include <span>

namespace uefi::ata {
namespace {

std::u16string TextOf(std::span<const char> field) {
  std::u16string text;
  for (size_t i = 0; i < field.size() && field[i ^ 1]; ++i) text += static_cast<uint8_t>(field[i ^ 1]);
  text.resize(text.find_last_not_of(u' ') + 1);
  return text;
}

}  // namespace

std::u16string IdentifyData::Model() const { return TextOf(model); }
std::u16string IdentifyData::SerialNumber() const { return TextOf(serial_number); }

std::optional<uint64_t> IdentifyData::Capacity() const {
  if (configuration & kNotAta) return std::nullopt;
  if (!(command_sets & k48BitAddresses)) return sectors_28_bit * kSectorSize;
  const bool long_sectors = (sector_format & kSectorFormatMask) == kLongLogicalSectors;
  return sectors_48_bit * (long_sectors ? words_per_sector * sizeof(uint16_t) : kSectorSize);
}

}  // namespace uefi::ata
