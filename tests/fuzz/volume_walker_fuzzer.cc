// Searches the input, as a BIOS image, for its flash driver.
#include <cstdlib>

#include "tests/fake_firmware/firmware.h"
#include "uefi/platform/flash_update.h"
#include "uefi/protocols/firmware_volume2.h"
#include "uefi/protocols/section_extraction.h"
#include "update/flash/volume_walker.h"
#include "update/settings.h"

namespace {

// Trusts the section's header, as the platform's own would.
EFI_STATUS EFIAPI Extract(EFI_GUIDED_SECTION_EXTRACTION_PROTOCOL*, const void* section, void** output,
                          size_t* size, uint32_t*) {
  const auto* bytes = static_cast<const uint8_t*>(section);
  const size_t offset = bytes[20] | bytes[21] << 8;
  *size = ByteReader({bytes, 3}).U24() - offset;
  auto copy = uefi::Buffer::CopyOf({bytes + offset, *size});
  if (!copy) return EFI_OUT_OF_RESOURCES;
  *output = copy->Release();
  return EFI_SUCCESS;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static EFI_GUIDED_SECTION_EXTRACTION_PROTOCOL extractor = {Extract};
  [[maybe_unused]] static auto* const firmware = [] {
    auto* made = new fake::Firmware;
    // Zeroing the largest allowed output would take most of the time; a real BIOS image still fits.
    made->pool.FailAbove(8 << 20);
    made->handles.Add(update::kSectionExtractionGuids[0], &extractor);
    return made;
  }();

  update::VolumeWalker walker;
  ByteSpan section;
  if (EFI_ERROR(walker.FindFvSection({data, size}, kFlashDriverFile, EFI_SECTION_PE32, section))) return 0;
  const ByteVector copy = ToVector(section);
  ByteReader in(copy);
  if (in.U24() != copy.size() || in.U8() != EFI_SECTION_PE32) std::abort();
  return 0;
}
