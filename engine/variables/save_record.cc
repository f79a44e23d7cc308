#include "engine/variables/save_record.h"

#include <algorithm>

#include "engine/browser/setup_entry.h"
#include "engine/core/debug_print.h"
#include "engine/data/model.h"
#include "engine/ifr/config_routing.h"
#include "engine/settings.h"
#include "engine/variables/cache.h"
#include "engine/variables/defaults.h"
#include "engine/variables/save_batch.h"
#include "uefi/platform/setup_variables.h"
#include "uefi/variables.h"

namespace engine {
namespace {

constexpr uint32_t kMagic = 0x52535356;  // "VSSR"
constexpr uint16_t kFormat = 1;
constexpr uint16_t kNoWait = 0xFFFF;
// Longer than any variable name in use, and short enough that a count of them cannot overflow.
constexpr size_t kLongestName = 256;
constexpr uint32_t kKnownAttributes = uefi::kPersistentRuntime;

// magic, format, the driver's version (three u16), body size, body CRC, write count
constexpr size_t kBodySizeAt = 4 + 2 + 3 * 2;
constexpr size_t kHeaderSize = kBodySizeAt + 4 + 4 + 2;

uint32_t Crc32(ByteSpan bytes) {
  uint32_t crc = 0xFFFFFFFF;
  for (const uint8_t byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

// Empty when a character is not printable ASCII.
ByteVector ConfigurationToAscii(ByteSpan ucs2) {
  ByteVector ascii;
  for (ByteReader in(ucs2); in.remaining() >= sizeof(char16_t);) {
    const char16_t character = in.U16();
    if (character < u' ' || character > u'~') return {};
    ascii.push_back(static_cast<uint8_t>(character));
  }
  return ascii;
}

ByteVector ConfigurationFromAscii(ByteSpan ascii) {
  ByteWriter ucs2;
  for (const uint8_t character : ascii) {
    if (character < ' ' || character > '~') return {};
    ucs2.U16(character);
  }
  return ucs2.Take();
}

bool IsWellFormed(const RecordedWrite& write, size_t position) {
  if (write.name.empty() || write.name.size() > kLongestName) return false;
  if (std::ranges::find(write.name, u'\0') != write.name.end()) return false;
  if (write.name.starts_with(kSaveRecordName) && write.guid == kEngineVariableGuid) return false;
  if (write.after && *write.after >= position) return false;
  switch (write.kind) {
    case RecordedWrite::Kind::kWrite:
      return !write.data.empty() && (write.attributes & ~kKnownAttributes) == 0 &&
             (write.attributes & EFI_VARIABLE_BOOTSERVICE_ACCESS);
    case RecordedWrite::Kind::kDelete:
      return write.data.empty() && write.attributes == 0;
    case RecordedWrite::Kind::kRoute:
      return !write.data.empty() && write.data.size() % sizeof(char16_t) == 0 && write.attributes == 0;
  }
  return false;
}

std::u16string Configuration(const RecordedWrite& write) {
  std::u16string text(write.data.size() / sizeof(char16_t), u'\0');
  std::copy(write.data.begin(), write.data.end(), reinterpret_cast<uint8_t*>(text.data()));
  return text;
}

// The store that a route hands its configuration to, when its owner is there with the same path.
const VARIABLE_RECORD* FindRoutedStore(const RecordedWrite& write) {
  const auto index = FindCachedVariable(write.name, write.guid);
  const VARIABLE_RECORD* store = index ? GetVariableRecord(*index) : nullptr;
  if (!store || !IsRoutedStore(*index)) return nullptr;
  const auto header = BuildVariableConfigHeader(*store);
  if (!header || !Configuration(write).starts_with(*header)) return nullptr;
  return store;
}

void Forget(const char* problem) {
  DebugPrint("The record of an interrupted save is ignored: %a.\n", problem);
  RemoveSaveRecord();
}

std::u16string PartName(size_t part) {
  std::u16string name = kSaveRecordName;
  if (part > 0) name += static_cast<char16_t>(u'0' + part);
  return name;
}

// The first part and those after it, as many as its header asks for.
ByteVector ReadParts(uefi::Variable first, const char*& problem) {
  ByteVector record;
  uefi::Variable part = std::move(first);
  for (size_t next = 1;; ++next) {
    // Runtime access would have let the operating system write it.
    if (part.attributes != uefi::kPersistent) {
      problem = "it has other attributes";
      return {};
    }
    if (part.data.size() > kSaveRecordPartSize) {
      problem = "it is too large";
      return {};
    }
    record.insert(record.end(), part.data.begin(), part.data.end());
    ByteReader header(record);
    header.Bytes(kBodySizeAt);
    const size_t size = kHeaderSize + header.U32();
    if (!header.ok() || record.size() >= size || part.data.size() < kSaveRecordPartSize) return record;
    if (next == kSaveRecordParts) {
      problem = "it is too large";
      return {};
    }
    if (EFI_ERROR(uefi::ReadVariable(PartName(next).c_str(), kEngineVariableGuid, part))) {
      problem = "a part of it is missing";
      return {};
    }
  }
}

}  // namespace

std::optional<ByteVector> EncodeSaveRecord(std::span<const RecordedWrite> writes) {
  ByteWriter body;
  for (const RecordedWrite& write : writes) {
    // A configuration is text in ASCII, kept at half its size.
    ByteVector data =
        write.kind == RecordedWrite::Kind::kRoute ? ConfigurationToAscii(write.data) : write.data;
    if (data.empty() != write.data.empty()) return std::nullopt;
    body.U8(static_cast<uint8_t>(write.kind))
        .U16(write.after.value_or(kNoWait))
        .Guid(write.guid)
        .U32(write.attributes)
        .U16(static_cast<uint16_t>(write.name.size()))
        .Bytes(ElementBytes(write.name))
        .U32(static_cast<uint32_t>(data.size()))
        .Bytes(data);
    if (kHeaderSize + body.size() > kSaveRecordLimit) return std::nullopt;
  }
  ByteWriter record;
  record.U32(kMagic)
      .U16(kFormat)
      .U16(kEngineVersion.major)
      .U16(kEngineVersion.minor)
      .U16(kEngineVersion.build)
      .U32(static_cast<uint32_t>(body.size()))
      .U32(Crc32(body.bytes()))
      .U16(static_cast<uint16_t>(writes.size()))
      .Bytes(body.bytes());
  return record.Take();
}

std::optional<std::vector<RecordedWrite>> DecodeSaveRecord(ByteSpan record, const char*& problem) {
  problem = "it is too large";
  if (record.size() > kSaveRecordLimit) return std::nullopt;
  problem = "it is malformed";
  ByteReader in(record);
  if (in.U32() != kMagic || !in.ok()) return std::nullopt;
  const uint16_t format = in.U16();
  const uint16_t major = in.U16();
  const uint16_t minor = in.U16();
  const uint16_t build = in.U16();
  const uint32_t size = in.U32();
  const uint32_t crc = in.U32();
  const uint16_t count = in.U16();
  if (!in.ok()) return std::nullopt;
  if (format != kFormat || major != kEngineVersion.major || minor != kEngineVersion.minor ||
      build != kEngineVersion.build) {
    problem = "it was left by another version";
    return std::nullopt;
  }
  if (size != in.remaining() || Crc32(in.Bytes(size)) != crc) return std::nullopt;

  ByteReader body(record.subspan(kHeaderSize));
  std::vector<RecordedWrite> writes;
  while (!body.AtEnd() && writes.size() < count) {
    RecordedWrite& write = writes.emplace_back();
    write.kind = static_cast<RecordedWrite::Kind>(body.U8());
    const uint16_t after = body.U16();
    if (after != kNoWait) write.after = after;
    write.guid = body.Guid();
    write.attributes = body.U32();
    const size_t name_length = body.U16();
    if (name_length > kLongestName) return std::nullopt;
    const ByteSpan name = body.Bytes(name_length * sizeof(char16_t));
    const ByteSpan data = body.Bytes(body.U32());
    if (!body.ok()) return std::nullopt;
    write.name.resize(name_length);
    std::copy(name.begin(), name.end(), reinterpret_cast<uint8_t*>(write.name.data()));
    write.data = write.kind == RecordedWrite::Kind::kRoute ? ConfigurationFromAscii(data) : ToVector(data);
    if (!IsWellFormed(write, writes.size() - 1)) return std::nullopt;
  }
  if (writes.size() != count || !body.AtEnd()) return std::nullopt;
  problem = nullptr;
  return writes;
}

EFI_STATUS WriteSaveRecord(std::span<const RecordedWrite> writes) {
  const auto record = EncodeSaveRecord(writes);
  if (!record) {
    DebugPrint("A save of %d writes cannot be recorded in %d bytes; nothing is written.\n", writes.size(),
               kSaveRecordLimit);
    return EFI_BAD_BUFFER_SIZE;
  }
  // The first part goes last: until it is there, the others are not a record.
  const size_t parts = (record->size() + kSaveRecordPartSize - 1) / kSaveRecordPartSize;
  for (size_t part = parts; part-- > 0;) {
    const ByteSpan bytes = ByteSpan(*record).subspan(part * kSaveRecordPartSize);
    const EFI_STATUS status =
        uefi::WriteVariable(PartName(part).c_str(), kEngineVariableGuid, uefi::kPersistent,
                            bytes.first(std::min(bytes.size(), kSaveRecordPartSize)));
    if (EFI_ERROR(status)) {
      DebugPrint("The record of a save could not be written; nothing is written.\n");
      RemoveSaveRecord();
      return status;
    }
  }
  return EFI_SUCCESS;
}

// The first part goes first, for the same reason.
void RemoveSaveRecord() {
  for (size_t part = 0; part < kSaveRecordParts; ++part)
    uefi::DeleteVariable(PartName(part).c_str(), kEngineVariableGuid);
}

bool RollForwardInterruptedSave() {
  uefi::Variable first;
  if (uefi::ReadVariable(kSaveRecordName, kEngineVariableGuid, first) == EFI_NOT_FOUND) {
    // Parts that a cut left while the record was being written or removed.
    for (size_t part = 1; part < kSaveRecordParts; ++part)
      uefi::DeleteVariable(PartName(part).c_str(), kEngineVariableGuid);
    return false;
  }
  const char* problem = nullptr;
  const ByteVector record = ReadParts(std::move(first), problem);
  const auto writes = problem ? std::nullopt : DecodeSaveRecord(record, problem);
  if (!writes) {
    Forget(problem);
    return false;
  }

  // Other drivers' stores are reached through their forms, which the engine knows only once it has read
  // them. By the time the boot is handed over, every driver that was to come has come.
  const bool routes = std::ranges::any_of(
      *writes, [](const RecordedWrite& write) { return write.kind == RecordedWrite::Kind::kRoute; });
  if (routes && EFI_ERROR(PrepareSetupVariables())) {
    ExitSetupEngine();
    Forget("the forms could not be read");
    return false;
  }
  std::vector<const VARIABLE_RECORD*> stores;
  for (const RecordedWrite& write : *writes) {
    if (write.kind != RecordedWrite::Kind::kRoute) continue;
    stores.push_back(FindRoutedStore(write));
    if (!stores.back()) {
      ExitSetupEngine();
      Forget("it names a store that is not there");
      return false;
    }
  }

  DebugPrint("Carrying out a save that was interrupted (%d writes).\n", writes->size());
  SaveBatch batch;
  std::vector<SaveBatch::Ticket> tickets;
  auto next_store = stores.begin();
  for (const RecordedWrite& write : *writes) {
    const SaveBatch::Ticket after = write.after ? tickets[*write.after] : std::nullopt;
    switch (write.kind) {
      case RecordedWrite::Kind::kWrite:
        tickets.push_back(batch.Write(write.name, write.guid, write.attributes, write.data, after));
        break;
      case RecordedWrite::Kind::kDelete:
        tickets.push_back(batch.Delete(write.name, write.guid, after));
        break;
      case RecordedWrite::Kind::kRoute:
        tickets.push_back(batch.Route(**next_store++, Configuration(write)));
        break;
    }
  }
  batch.RunRecorded();
  RemoveSaveRecord();
  return true;
}

}  // namespace engine
