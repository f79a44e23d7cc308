// The files that tests/pictures/make_pictures.py made, and what they hold.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/paths.h"
#include "uefi/bytes.h"

inline ByteVector TestPicture(const std::string& name) {
  std::ifstream file(fake::SourcePath("tests/pictures/" + name), std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// The colour of the "pattern" pictures, as 0xRRGGBB.
constexpr uint32_t PatternColour(size_t x, size_t y) { return x * 25 << 16 | y * 100 << 8 | 7; }
