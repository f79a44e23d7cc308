// What a save is about to write, kept in NVRAM from before its first write until after its last, so that a
// power cut in between cannot leave the save half made: the next start finds the record and makes every
// write of it again (the user had confirmed the save), then resets the platform, since the board's drivers
// read their stores before this driver starts.
//
// The record is this driver's alone: it is written and removed only here, without runtime access, so that
// the operating system neither sees nor makes one. It is not trusted for that: one that is malformed, too
// large, left by another version of the driver, or that names a store whose owner is not there, is logged
// and removed, and nothing is written from it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "uefi/bytes.h"

namespace engine {

// One write of a save as the record keeps it.
struct RecordedWrite {
  enum class Kind : uint8_t { kWrite = 1, kDelete = 2, kRoute = 3 };

  Kind kind = Kind::kWrite;
  // The variable's name and GUID, or for a route those of the store that its owner is handed.
  std::u16string name;
  EFI_GUID guid{};
  uint32_t attributes = 0;
  // The bytes, or for a route the configuration in UCS-2.
  ByteVector data;
  // The write, by its position, that must have succeeded first.
  std::optional<uint16_t> after;

  bool operator==(const RecordedWrite&) const = default;
};

// The record is kept in up to four variables, each within what any variable store takes; the first is this
// one, and the others add a digit to its name.
inline constexpr char16_t kSaveRecordName[] = u"VelkSaveRecord";
inline constexpr size_t kSaveRecordPartSize = 32 * 1024;
inline constexpr size_t kSaveRecordParts = 4;
// The most NVRAM that the record may take, in bytes of data; a save that needs more is refused whole.
inline constexpr size_t kSaveRecordLimit = kSaveRecordParts * kSaveRecordPartSize;

// Nothing when the record would be larger than the limit.
std::optional<ByteVector> EncodeSaveRecord(std::span<const RecordedWrite> writes);
// The writes of a record; nothing, with the reason in `problem`, when it is not to be trusted.
std::optional<std::vector<RecordedWrite>> DecodeSaveRecord(ByteSpan record, const char*& problem);

// Before the first write of a save. An error means that nothing may be written.
EFI_STATUS WriteSaveRecord(std::span<const RecordedWrite> writes);
// After the last.
void RemoveSaveRecord();

// At the start, before anything is read from the stores: carries out the save that a power cut
// interrupted, when there is one to trust. True when it wrote, after which the platform must reset.
bool RollForwardInterruptedSave();

}  // namespace engine
