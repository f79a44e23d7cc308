// A stand-in for the flash chip. QEMU's firmware cannot be replaced from inside, so of all that is written
// the chip keeps only a digest and a label, in a variable.
#pragma once

#include <functional>

#include "board/flash/signing_key.h"

namespace board {

// Each text ends in a NUL.
struct FirmwareLabel {
  std::array<char, 32> model;
  std::array<char, 8> version_major;
  std::array<char, 8> version_minor;
  std::array<char, 16> date;
};

// The label of what was last written, or that of the factory's firmware.
FirmwareLabel InstalledFirmware();

uint32_t CountFlashBlocks(ByteSpan firmware);

// EFI_WRITE_PROTECTED while the variable "FlashWriteProtect", which stands for a jumper, is 1.
EFI_STATUS WriteFlashChip(const FirmwareLabel& label, ByteSpan firmware,
                          const std::function<void()>& after_block);

}  // namespace board
