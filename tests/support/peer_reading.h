// Reads a record as a driver written in C would: a field of some type at its published offset, whatever
// the declarations of this program say.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

template <typename T>
T ReadAt(const void* record, size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const uint8_t*>(record) + offset, sizeof(value));
  return value;
}
