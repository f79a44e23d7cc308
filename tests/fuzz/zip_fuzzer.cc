// Unpacks the input as a downloaded archive.
#include <cstdlib>

#include "tests/fake_firmware/firmware.h"
#include "update/net/zip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto* const firmware = [] {
    auto* made = new fake::Firmware;
    // Zeroing the largest allowed output would take most of the time; a real BIOS image still fits.
    made->pool.FailAbove(8 << 20);
    return made;
  }();
  firmware->machine.status_codes.clear();  // The trace of a long run would fill the memory.
  update::ZipEntry entry;
  if (EFI_ERROR(update::Unzip_ROM({data, size}, entry))) return 0;
  if (entry.name.find_first_of(u"\\/:") != entry.name.npos) std::abort();
  return 0;
}
