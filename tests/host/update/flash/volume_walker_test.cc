/*
 * Checks the walker that looks through an image for the driver's PE32 section, going into volumes,
 * files and sections that wrap others. Small builders assemble images byte by byte, and fake
 * protocols stand in for the firmware's decompressor and section extractor. `Walker::Find` runs a
 * new walker on an image and returns a copy of the section or nothing, so most tests are tables of
 * named images compared with one result.
 */
#include "update/flash/volume_walker.h"

#include "tests/fake_firmware/bytes.h"
#include "tests/host/update/flash/volumes.h"
#include "tests/support/firmware_test.h"
#include "tests/support/paths.h"
#include "uefi/handles.h"
#include "uefi/protocols/decompress.h"
#include "uefi/protocols/section_extraction.h"
#include "update/settings.h"

namespace {

// Serves as the name of a file that is not wanted, and as a section GUID outside the walker's
// list.
constexpr EFI_GUID kOtherGuid = "11111111-2222-3333-4444-555555555555"_guid;

// The section that a successful search has to return, header included.
const ByteVector kCode = Section(EFI_SECTION_PE32, ToVector(ElementBytes(std::string_view("the driver"))));
// Also a well-formed PE32 section, so a search that stops at the wrong file or section returns
// this and fails the comparison.
const ByteVector kDecoy = Section(EFI_SECTION_PE32, {1, 2, 3});

// The expanded length is left at 0 and the method follows: 0 for stored, 1 for standard
// compression, 2 for LZMA.
ByteVector Compressed(uint8_t method, const ByteVector& data) {
  return Section(EFI_SECTION_COMPRESSION, ByteWriter().U32(0).U8(method).Bytes(data).Take());
}

// The default offset of 24 is where the data really begins: 4 bytes of section header, 16 of GUID
// and two fields of 2. Other values make the header lie.
ByteVector Guided(const EFI_GUID& guid, const ByteVector& data, uint16_t offset = 24) {
  return Section(EFI_SECTION_GUID_DEFINED, ByteWriter().Guid(guid).U16(offset).U16(1).Bytes(data).Take());
}

ByteVector Patched(ByteVector bytes, size_t offset, const ByteVector& patch) {
  EXPECT_TRUE(uefi::StoreBytes(bytes, offset, patch));
  return bytes;
}

// The "standard compression" of these tests is to write the bytes backwards.
EFI_STATUS EFIAPI Measure(EFI_DECOMPRESS_PROTOCOL*, const void*, uint32_t size, uint32_t* expanded,
                          uint32_t* scratch) {
  *expanded = size;
  *scratch = 16;
  return EFI_SUCCESS;
}

// Undoes images whose content was written backwards, so a test compresses by reversing.
EFI_STATUS EFIAPI Reverse(EFI_DECOMPRESS_PROTOCOL*, const void* source, uint32_t size, void* destination,
                          uint32_t, void*, uint32_t) {
  const auto* bytes = static_cast<const uint8_t*>(source);
  std::reverse_copy(bytes, bytes + size, static_cast<uint8_t*>(destination));
  return EFI_SUCCESS;
}

EFI_DECOMPRESS_PROTOCOL reverser = {Measure, Reverse};

struct Extractor : EFI_GUIDED_SECTION_EXTRACTION_PROTOCOL {
  EFI_STATUS Extract(const void* section, void** output, size_t* size, uint32_t*) {
    ++calls;
    // The section's length is its first 3 bytes; what lies behind the 24 bytes of header is the
    // content. It goes out in a released buffer, so the caller becomes its owner.
    const auto* bytes = static_cast<const uint8_t*>(section);
    *size = ByteReader({bytes, 3}).U24() - 24;
    *output = uefi::Buffer::CopyOf({bytes + 24, *size})->Release();
    return EFI_SUCCESS;
  }
  int calls = 0;
};

class Walker : public FirmwareTest {
 protected:
  Walker() {
    extractor.ExtractSection = uefi::Method<&Extractor::Extract>;
    firmware.handles.Add(known, &extractor);
    // An extractor is present for the other GUID too, so only the walker's own list can keep it
    // from being called.
    firmware.handles.Add(kOtherGuid, &extractor);
    firmware.handles.Add<EFI_DECOMPRESS_PROTOCOL>(&reverser);
  }

  static std::optional<ByteVector> Find(const ByteVector& bytes) {
    update::VolumeWalker walker;
    ByteSpan section;
    if (EFI_ERROR(walker.FindFvSection(bytes, kFlashDriverFile, EFI_SECTION_PE32, section)))
      return std::nullopt;
    // `section` is only a view, so its bytes are copied while the walker is still alive.
    return ToVector(section);
  }

  const EFI_GUID known = update::kSectionExtractionGuids[0];
  const ByteVector nested_lzma =
      fake::ReadHostFile(fake::SourcePath("tests/fuzz/corpus/volume_walker/nested_lzma"));
  Extractor extractor;
};

// In `nested_lzma`: the volume's header, the file's and the section's come first.
constexpr size_t kLzmaDictionarySize = 72 + 24 + 9 + 1;
// An LZMA stream starts with a property byte, a dictionary size of 4 bytes and then the expanded
// size. That puts the dictionary size at 106 and this field at 110.
constexpr size_t kLzmaExpandedSize = kLzmaDictionarySize + 4;

TEST_F(Walker, FindsTheSectionWhereverItLies) {
  // Decoys before the code lie in other files, and those after it show that the first match wins.
  // Damaged LZMA and a section without an extractor have to be passed over, not end the search.
  const std::pair<const char*, ByteVector> cases[] = {
      {"behind a pad and a volume",
       Joined({ByteVector(4096), Volume({File(kOtherGuid, kDecoy)}), VolumeWithDriver(kCode)})},
      {"behind odd sizes",
       Volume({File(kOtherGuid, kDecoy),
               File(kFlashDriverFile, Joined({Section(EFI_SECTION_RAW, {1}), kCode, kDecoy}))})},
      {"stored", VolumeWithDriver(Joined({Compressed(0, kCode), kDecoy}))},
      {"standard compression", VolumeWithDriver(Compressed(1, {kCode.rbegin(), kCode.rend()}))},
      {"LZMA in LZMA", nested_lzma},
      {"a dictionary of 4 GiB", Patched(nested_lzma, kLzmaDictionarySize, {0xFF, 0xFF, 0xFF, 0xFF})},
      {"behind damaged LZMA",
       VolumeWithDriver(Joined({Compressed(2, ByteVector(13)), Compressed(2, ByteVector(40, 0x5D)), kCode}))},
      {"extracted", VolumeWithDriver(Guided(known, kCode))},
      {"behind one without an extractor",
       VolumeWithDriver(Joined({Guided(update::kSectionExtractionGuids[1], kDecoy), kCode}))},
  };
  for (const auto& [name, bytes] : cases) EXPECT_EQ(Find(bytes), kCode) << name;
}

TEST_F(Walker, GivesUpOnWhatIsMissingOrMalformed) {
  const ByteVector good = VolumeWithDriver(kCode);
  ByteVector deep = kCode;
  // Each round adds 9 bytes of headers, so the image stays near 45,000 bytes while its depth would
  // exhaust a walker that follows nesting without a limit.
  for (int i = 0; i < 5000; ++i) deep = Compressed(0, deep);
  // Offset 32 is the volume's length, 72 + 20 the first file's 3-byte size and 72 + 24 the first
  // section's size. The patch {0, 0, 1} is little-endian for 65,536, far more than the volume
  // holds. Unlike a damaged section, one that was extracted ends the search even if the code
  // follows it.
  const std::pair<const char*, ByteVector> cases[] = {
      {"nothing", {}},
      {"off the grid", Joined({ByteVector(2048), good})},
      {"a pad file", Volume({File(kFlashDriverFile, kCode, 0xF0)})},
      {"a raw file", Volume({File(kFlashDriverFile, kCode, 0x01)})},
      {"behind an extracted section",
       VolumeWithDriver(Joined({Guided(known, Section(EFI_SECTION_RAW, {})), kCode}))},
      {"a volume of no length", Patched(good, 32, ByteVector(8))},
      {"a file of no length",
       Patched(Volume({File(kOtherGuid, {}), File(kFlashDriverFile, kCode)}), 72 + 20, {0, 0, 0})},
      {"a file longer than the volume", Patched(good, 72 + 20, {0, 0, 1})},
      {"a section of no length", VolumeWithDriver(Joined({{0, 0, 0, EFI_SECTION_RAW}, kCode}))},
      {"a section shorter than its header", Patched(good, 72 + 24, {3})},
      {"a section longer than the file", Patched(good, 72 + 24, {99})},
      {"half a compression header", VolumeWithDriver(Section(EFI_SECTION_COMPRESSION, {0, 0}))},
      {"endless nesting", VolumeWithDriver(deep)},
      {"too much to expand", Patched(nested_lzma, kLzmaExpandedSize, {0, 0, 0, 0x7F})},
      {"LZMA cut short", Patched(nested_lzma, kLzmaExpandedSize, {0, 0x20})},
  };
  for (const auto& [name, bytes] : cases) EXPECT_EQ(Find(bytes), std::nullopt) << name;
}

TEST_F(Walker, CallsOnlyKnownExtractorsAndOnlyWithSoundHeaders) {
  // Offset 23 points into the header, and 99 lies past the end of a section of 24 + 7 = 31 bytes.
  // All three are skipped and the code behind them is still found.
  EXPECT_EQ(Find(VolumeWithDriver(Joined(
                {Guided(kOtherGuid, kDecoy), Guided(known, kDecoy, 23), Guided(known, kDecoy, 99), kCode}))),
            kCode);
  // The fake extractor would have accepted each of these, so the count is what proves that the
  // walker checked first.
  EXPECT_EQ(extractor.calls, 0);
}

}  // namespace
