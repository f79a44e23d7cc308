// Writes a picture as an uncompressed PNG file, for a person to look at.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "uefi/bytes.h"

namespace fake {

// `pixels` are 0xRRGGBB, row by row; the top byte is ignored.
void WritePng(const std::string& path, uint32_t width, uint32_t height, std::span<const uint32_t> pixels);

// The checksum of PNG chunks and of the CalculateCrc32 service.
uint32_t Crc32(ByteSpan bytes);

}  // namespace fake
