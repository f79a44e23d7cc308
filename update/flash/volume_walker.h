// Finds files and sections in the firmware volumes of a BIOS image that nobody has verified yet.
#pragma once

#include "uefi/pool.h"

namespace update {

inline constexpr size_t kSectionHeaderSize = 4;

// What it finds includes its header, and lies in the searched bytes or in expanded copies that the walker
// owns.
class VolumeWalker {
 public:
  // Also looks in the volumes that lie inside files.
  EFI_STATUS FindFvFile(ByteSpan image, const EFI_GUID& name, ByteSpan& file);

  // The first section of that type, depth first: in the named file of an image, or in a run of sections.
  EFI_STATUS FindFvSection(ByteSpan image, const EFI_GUID& name, uint8_t type, ByteSpan& section);
  EFI_STATUS FindFvSection(ByteSpan sections, uint8_t type, ByteSpan& section);

 private:
  static constexpr size_t kMaxDepth = 16;
  static constexpr size_t kMaxExpandedSize = 64 << 20;

  EFI_STATUS SearchFile(ByteSpan candidate, const EFI_GUID& name, ByteSpan& file);
  EFI_STATUS DecodeCompressionSection(ByteSpan compressed, uint8_t type, ByteSpan& section);
  EFI_STATUS ExpandStandard(ByteSpan source);
  EFI_STATUS ExpandLzma(ByteSpan source);
  bool ExtractGuidedSection(ByteSpan guided);

  // Counts against the limit on all that one walker expands.
  bool Spend(size_t size);
  std::optional<uefi::Buffer> Allocate(size_t size);

  size_t depth_ = 0;
  size_t allowance_ = kMaxExpandedSize;
  std::vector<uefi::Buffer> expanded_;  // Each successful expansion appends its result.
};

}  // namespace update
