// Firmware volumes, made to measure.
#pragma once

#include "uefi/bytes.h"
#include "uefi/platform/flash_update.h"
#include "uefi/protocols/firmware_volume2.h"

// Each piece starts at a multiple of `alignment`.
inline ByteVector Joined(std::initializer_list<ByteVector> pieces, size_t alignment = 4) {
  ByteWriter out;
  for (const ByteVector& piece : pieces) out.Zeros(-out.size() % alignment).Bytes(piece);
  return out.Take();
}

inline ByteVector Section(uint8_t type, const ByteVector& content) {
  return ByteWriter().U24(4 + content.size()).U8(type).Bytes(content).Take();
}

inline ByteVector File(const EFI_GUID& name, const ByteVector& sections, uint8_t type = 0x07) {
  return ByteWriter()
      .Guid(name)
      .U16(0)
      .U8(type)
      .U8(0)
      .U24(24 + sections.size())
      .U8(0xF8)
      .Bytes(sections)
      .Take();
}

inline ByteVector Volume(std::initializer_list<ByteVector> files) {
  const ByteVector body = Joined(files, 8);
  const size_t length = (72 + body.size() + 0xFFF) & ~size_t{0xFFF};
  ByteVector volume =
      ByteWriter().Zeros(32).U64(length).U32(0x4856465F).U32(0).U16(72).Zeros(22).Bytes(body).Take();
  volume.resize(length, 0xFF);
  return volume;
}

inline ByteVector VolumeWithDriver(const ByteVector& sections) {
  return Volume({File(kFlashDriverFile, sections)});
}
