/*
 * Keeps a list of named files, each a type and a flat run of bytes, and serves them through the
 * firmware volume protocol. Load cuts a volume image into such files, and AddSection builds one up
 * piece by piece. Sections are not stored separately: SectionsOf finds them again in the file's
 * bytes whenever they are needed, so AddSection must write the same headers and alignment that it
 * reads.
 */
#include "tests/fake_firmware/volume.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "tests/fake_firmware/bytes.h"
#include "tests/fake_firmware/failure.h"
#include "tests/fake_firmware/handles.h"
#include "tests/fake_firmware/pool.h"
#include "tests/fake_firmware/slot.h"
#include "uefi/handles.h"

namespace fake {
namespace {

constexpr size_t kHeaderLengthOffset = 48;
constexpr size_t kFileHeaderSize = 24;
constexpr size_t kFileAlignment = 8;
constexpr size_t kSectionHeaderSize = 4;
constexpr size_t kSectionAlignment = 4;
constexpr uint8_t kErasedType = 0xFF;

// 13 aligned to 4 gives 16 / 4 * 4 = 16, and 16 stays 16.
size_t AlignUp(size_t value, size_t alignment) { return (value + alignment - 1) / alignment * alignment; }

struct Section {
  uint8_t type;
  ByteSpan content;
};

// The returned sections point into the given bytes, which must outlive them.
std::vector<Section> SectionsOf(ByteSpan file) {
  std::vector<Section> sections;
  for (ByteReader in(file); in.remaining() >= kSectionHeaderSize;
       in.Seek(AlignUp(in.position(), kSectionAlignment))) {
    const size_t size = in.U24();
    // Braced initialisers run left to right, so the type byte is read before the content. The
    // stored size includes the 4-byte header.
    const Section section{in.U8(), in.Bytes(size - kSectionHeaderSize)};
    // A section that does not fit ends the walk, and those before it are still returned.
    if (!in.ok()) break;
    sections.push_back(section);
  }
  return sections;
}

// Into the caller's buffer, or into a new one when it gave none.
EFI_STATUS Deliver(ByteSpan content, void** buffer, size_t* size) {
  // Taken before the size is overwritten with the full length.
  const size_t room = *size;
  *size = content.size();
  if (!*buffer) {
    *buffer = Pool::Instance().CopyArray(content);
    return *buffer ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
  }
  // With room for 10 of 16 bytes, 10 are copied, the size says 16 and the status is a warning.
  std::copy_n(content.begin(), std::min(room, content.size()), static_cast<uint8_t*>(*buffer));
  return room < content.size() ? EFI_WARN_BUFFER_TOO_SMALL : EFI_SUCCESS;
}

}  // namespace

Volume::Volume(const EFI_GUID& name) : EFI_FIRMWARE_VOLUME2_PROTOCOL{} {
  ReadFile = kMethod<&Volume::ReadWhole>;
  ReadSection = kMethod<&Volume::ReadPart>;
  GetNextFile = kMethod<&Volume::Next>;
  // Next keeps a size_t index in the caller's key.
  KeySize = sizeof(size_t);
  const uefi::PathNode node{MEDIA_DEVICE_PATH, MEDIA_PIWG_FW_VOL_DP, BytesOf(name)};
  handle_ = Handles::Instance().AddPath(uefi::DevicePath().Append(node));
  Handles::Instance().Add<EFI_FIRMWARE_VOLUME2_PROTOCOL>(this, handle_);
}

uefi::DevicePath Volume::PathOf(const EFI_GUID& file) const {
  return uefi::DevicePath::Of(handle_).AppendFirmwareFile(file);
}

void Volume::Load(ByteSpan image) {
  ByteReader in(image);
  size_t next = in.Seek(kHeaderLengthOffset).U16();
  // Files start at multiples of 8 from the image's start: one that ends at 101 is followed by one
  // at 104.
  while (in.Seek(AlignUp(next, kFileAlignment)).remaining() >= kFileHeaderSize) {
    const EFI_GUID name = in.Guid();
    const uint8_t type = in.Skip(sizeof(uint16_t)).U8();
    // Erased space after the last file marks the end.
    if (type == kErasedType) return;
    const size_t size = in.Skip(sizeof(uint8_t)).U24();
    const ByteSpan content = in.Skip(sizeof(uint8_t)).Bytes(size - kFileHeaderSize);
    if (!in.ok()) return Fail("a file of the volume image runs past its end");
    // Padding files are not kept, but their size still moves the position on.
    if (type != EFI_FV_FILETYPE_FFS_PAD) AddFile(name, type, content);
    next = in.position();
  }
}

// The pointer holds only until a file is added or removed, as that can move the vector's elements.
Volume::File* Volume::Find(const EFI_GUID& name) {
  const auto file = std::ranges::find(files_, name, &File::name);
  return file == files_.end() ? nullptr : &*file;
}

void Volume::AddFile(const EFI_GUID& file, uint8_t file_type, ByteSpan content) {
  // A file of the same name is replaced and moves to the end, so of duplicates in an image the
  // last one stays.
  RemoveFile(file);
  files_.push_back({file, file_type, ByteVector(content.size())});
  std::ranges::copy(content, files_.back().content.begin());
}

void Volume::RemoveFile(const EFI_GUID& file) {
  std::erase_if(files_, [&](const File& other) { return other.name == file; });
}

void Volume::AddSection(const EFI_GUID& file, uint8_t section_type, ByteSpan content, uint8_t file_type) {
  if (!Find(file)) AddFile(file, file_type, {});
  // Looked up after AddFile, which may have created the file. The file_type argument has no effect
  // on an existing one.
  ByteVector& bytes = Find(file)->content;
  // Zeros pad the previous section, but only once another follows it.
  bytes.resize(AlignUp(bytes.size(), kSectionAlignment));
  Append(bytes,
         ByteWriter().U24(kSectionHeaderSize + content.size()).U8(section_type).Bytes(content).bytes());
}

void Volume::RemoveSections(const EFI_GUID& file, uint8_t section_type) {
  if (!Find(file)) return;
  // The old bytes stay alive here because the sections point into them while AddSection refills
  // the file.
  const ByteVector old = std::exchange(Find(file)->content, {});
  for (const Section& section : SectionsOf(old)) {
    if (section.type != section_type) AddSection(file, section.type, section.content);
  }
}

EFI_STATUS Volume::ReadWhole(const EFI_GUID* name, void** buffer, size_t* size, uint8_t* type,
                             uint32_t* attributes, uint32_t* authentication) {
  const File* file = Find(*name);
  if (!file) return EFI_NOT_FOUND;
  *type = file->type;
  *attributes = 0;
  *authentication = 0;
  // No buffer pointer asks for the size alone; a pointer to a null buffer asks Deliver for a new
  // one.
  if (buffer) return Deliver(file->content, buffer, size);
  *size = file->content.size();
  return EFI_SUCCESS;
}

EFI_STATUS Volume::ReadPart(const EFI_GUID* name, uint8_t type, size_t instance, void** buffer, size_t* size,
                            uint32_t* authentication) {
  if (!name || !buffer) return EFI_INVALID_PARAMETER;
  const File* file = Find(*name);
  if (!file || file->type == EFI_FV_FILETYPE_RAW) return EFI_NOT_FOUND;
  *authentication = 0;
  for (const Section& section : SectionsOf(file->content)) {
    // The instance counts down only on sections of the right type: in types A, B, A, instance 1 of
    // A is the third section.
    if (section.type == type && instance-- == 0) return Deliver(section.content, buffer, size);
  }
  return EFI_NOT_FOUND;
}

EFI_STATUS Volume::Next(void* key, uint8_t* type, EFI_GUID* name, uint32_t* attributes, size_t* size) {
  size_t index = 0;
  std::memcpy(&index, key, sizeof index);
  while (index < files_.size()) {
    const File& file = files_[index++];
    // The type is both filter and result, so a caller that wants all types has to set it again
    // before each call.
    if (*type != EFI_FV_FILETYPE_ALL && *type != file.type) continue;
    // Stores the index after this file, where the next call resumes. When nothing matches, the key
    // stays unchanged.
    std::memcpy(key, &index, sizeof index);
    *type = file.type;
    *name = file.name;
    *attributes = 0;
    *size = file.content.size();
    return EFI_SUCCESS;
  }
  return EFI_NOT_FOUND;
}

}  // namespace fake
