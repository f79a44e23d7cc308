#include "update/flash/volume_walker.h"

#include <algorithm>

#include "uefi/handles.h"
#include "uefi/lzma.h"
#include "uefi/protocols/decompress.h"
#include "uefi/protocols/firmware_volume2.h"
#include "uefi/protocols/section_extraction.h"
#include "uefi/scope.h"
#include "update/settings.h"

namespace update {
namespace {

constexpr size_t kScanStep = 4096;
constexpr size_t kVolumeHeaderSize = 56;
constexpr size_t kVolumeLengthOffset = 32;
constexpr uint32_t kVolumeSignature = 0x4856465F;  // "_FVH"

constexpr size_t kFileHeaderSize = 24;
constexpr size_t kFileTypeOffset = 18;
constexpr size_t kFileSizeOffset = 20;
constexpr size_t kFileAlignment = 8;
constexpr uint8_t kErasedState = 0xFF;
constexpr uint8_t kRawFile = 0x01;
constexpr uint8_t kVolumeImageFile = 0x0B;
constexpr uint8_t kPadFile = 0xF0;

constexpr size_t kSectionTypeOffset = 3;
constexpr size_t kSectionAlignment = 4;
constexpr uint32_t kExtendedSize = 0xFFFFFF;

constexpr size_t kCompressionTypeOffset = 8;
constexpr uint8_t kNotCompressed = 0;
constexpr uint8_t kStandardCompression = 1;

// Nothing, and the end of the walk, when the size is less than a header's or more than what is left.
ByteSpan TakeRecord(ByteReader& in, size_t size, size_t header_size, size_t alignment) {
  if (size < header_size) return {};
  const ByteSpan record = in.Bytes(size);
  in.Skip(std::min(-size % alignment, in.remaining()));
  return record;
}

ByteSpan NextFile(ByteReader& files) {
  ByteReader header = files;
  const uint32_t size = header.Skip(kFileSizeOffset).U24();
  if (header.U8() == kErasedState) return {};
  return TakeRecord(files, size, kFileHeaderSize, kFileAlignment);
}

ByteSpan NextSection(ByteReader& sections) {
  const uint32_t size = ByteReader(sections).U24();
  if (size == kExtendedSize) return {};
  return TakeRecord(sections, size, kSectionHeaderSize, kSectionAlignment);
}

// The files of the next volume. Nothing when the image has no more.
std::optional<ByteSpan> NextVolume(ByteReader& image) {
  for (; image.ok() && image.remaining() >= kVolumeHeaderSize; image.Skip(kScanStep)) {
    ByteReader header = image;
    const size_t length = std::min(header.Skip(kVolumeLengthOffset).U64(), image.remaining());
    const uint32_t signature = header.U32();
    const size_t header_size = header.Skip(sizeof(uint32_t)).U16();
    if (signature == kVolumeSignature && header_size >= kVolumeHeaderSize && header_size <= length) {
      return image.Bytes(length).subspan(header_size);
    }
  }
  return std::nullopt;
}

}  // namespace

EFI_STATUS VolumeWalker::FindFvFile(ByteSpan image, const EFI_GUID& name, ByteSpan& file) {
  if (depth_ == kMaxDepth) return EFI_VOLUME_CORRUPTED;
  const uefi::ScopedValue deeper(depth_, depth_ + 1);

  EFI_STATUS status = EFI_NOT_FOUND;
  ByteReader volumes(image);
  while (const auto volume = NextVolume(volumes)) {
    ByteReader files(*volume);
    for (ByteSpan candidate; !(candidate = NextFile(files)).empty();) {
      const EFI_STATUS result = SearchFile(candidate, name, file);
      if (!EFI_ERROR(result)) return result;
      if (result != EFI_NOT_FOUND) status = result;
    }
  }
  return status;
}

EFI_STATUS VolumeWalker::SearchFile(ByteSpan candidate, const EFI_GUID& name, ByteSpan& file) {
  if (ByteReader(candidate).Guid() == name) {
    file = candidate;
    return EFI_SUCCESS;
  }
  if (candidate[kFileTypeOffset] != kVolumeImageFile) return EFI_NOT_FOUND;
  ByteSpan inner;
  const EFI_STATUS status =
      FindFvSection(candidate.subspan(kFileHeaderSize), EFI_SECTION_FIRMWARE_VOLUME_IMAGE, inner);
  return EFI_ERROR(status) ? status : FindFvFile(inner.subspan(kSectionHeaderSize), name, file);
}

EFI_STATUS VolumeWalker::FindFvSection(ByteSpan image, const EFI_GUID& name, uint8_t type,
                                       ByteSpan& section) {
  ByteSpan file;
  if (const EFI_STATUS status = FindFvFile(image, name, file); EFI_ERROR(status)) return status;
  if (file[kFileTypeOffset] == kRawFile || file[kFileTypeOffset] == kPadFile) return EFI_NOT_FOUND;
  return FindFvSection(file.subspan(kFileHeaderSize), type, section);
}

EFI_STATUS VolumeWalker::FindFvSection(ByteSpan sections, uint8_t type, ByteSpan& section) {
  if (depth_ == kMaxDepth) return EFI_VOLUME_CORRUPTED;
  const uefi::ScopedValue deeper(depth_, depth_ + 1);

  ByteReader in(sections);
  for (ByteSpan candidate; !(candidate = NextSection(in)).empty();) {
    const uint8_t candidate_type = candidate[kSectionTypeOffset];
    if (candidate_type == type) {
      section = candidate;
      return EFI_SUCCESS;
    }
    if (candidate_type == EFI_SECTION_GUID_DEFINED && ExtractGuidedSection(candidate)) {
      return FindFvSection(expanded_.back(), type, section);
    }
    if (candidate_type == EFI_SECTION_COMPRESSION &&
        !EFI_ERROR(DecodeCompressionSection(candidate, type, section))) {
      return EFI_SUCCESS;
    }
  }
  return EFI_NOT_FOUND;
}

EFI_STATUS VolumeWalker::DecodeCompressionSection(ByteSpan compressed, uint8_t type, ByteSpan& section) {
  ByteReader in(compressed);
  const uint8_t method = in.Skip(kCompressionTypeOffset).U8();
  const ByteSpan source = in.Rest();
  if (!in.ok()) return EFI_INVALID_PARAMETER;
  if (method == kNotCompressed) return FindFvSection(source, type, section);

  const EFI_STATUS status = method == kStandardCompression ? ExpandStandard(source) : ExpandLzma(source);
  return EFI_ERROR(status) ? status : FindFvSection(expanded_.back(), type, section);
}

EFI_STATUS VolumeWalker::ExpandStandard(ByteSpan source) {
  auto* decoder = uefi::Locate<EFI_DECOMPRESS_PROTOCOL>();
  if (!decoder) return EFI_NOT_FOUND;
  uint32_t size = 0;
  uint32_t scratch_size = 0;
  EFI_STATUS status = decoder->GetInfo(decoder, source.data(), source.size(), &size, &scratch_size);
  if (EFI_ERROR(status)) return status;

  auto output = Allocate(size);
  auto scratch = Allocate(scratch_size);
  if (!output || !scratch) return EFI_OUT_OF_RESOURCES;
  status = decoder->Decompress(decoder, source.data(), source.size(), output->data(), size, scratch->data(),
                               scratch_size);
  if (!EFI_ERROR(status)) expanded_.push_back(std::move(*output));
  return status;
}

EFI_STATUS VolumeWalker::ExpandLzma(ByteSpan source) {
  const auto size = uefi::LzmaExpandedSize(source);
  if (!size) return EFI_INVALID_PARAMETER;
  auto output = Allocate(*size);
  if (!output) return EFI_OUT_OF_RESOURCES;
  const EFI_STATUS status = uefi::LzmaUefiDecompress(source, *output);
  if (!EFI_ERROR(status)) expanded_.push_back(std::move(*output));
  return status;
}

bool VolumeWalker::ExtractGuidedSection(ByteSpan guided) {
  ByteReader in(guided);
  const EFI_GUID definition = in.Skip(kSectionHeaderSize).Guid();
  const size_t data_offset = in.U16();
  in.Skip(sizeof(uint16_t));  // the attributes
  if (!in.ok() || data_offset < in.position() || data_offset > guided.size()) return false;

  // With a free choice of GUID, the image could have the first member of any protocol called.
  if (std::ranges::count(kSectionExtractionGuids, definition) == 0) return false;
  auto* extractor = uefi::Locate<EFI_GUIDED_SECTION_EXTRACTION_PROTOCOL>(definition);
  if (!extractor || !Spend(guided.size())) return false;

  void* memory = nullptr;
  size_t size = 0;
  uint32_t authentication = 0;
  if (EFI_ERROR(extractor->ExtractSection(extractor, guided.data(), &memory, &size, &authentication)))
    return false;
  uefi::Buffer output = uefi::Buffer::Adopt(memory, size);
  if (!Spend(size)) {
    allowance_ = 0;  // The size is known only after the work, which must not be done over and over.
    return false;
  }
  expanded_.push_back(std::move(output));
  return true;
}

// Even an empty section costs a page, which bounds their number too.
bool VolumeWalker::Spend(size_t size) {
  const size_t cost = std::max(size, EFI_PAGE_SIZE);
  if (cost > allowance_) return false;
  allowance_ -= cost;
  return true;
}

std::optional<uefi::Buffer> VolumeWalker::Allocate(size_t size) {
  return Spend(size) ? uefi::Buffer::Allocate(size) : std::nullopt;
}

}  // namespace update
