// Unpacks the input as a downloaded archive.
#include <cstdlib>

#include "tests/fake_firmware/firmware.h"
#include "update/net/zip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto* const firmware = new fake::Firmware;
  // Zeroing the largest allowed output would take most of the time.
  firmware->pool.FailAbove(1 << 20);
  update::ZipEntry entry;
  if (EFI_ERROR(update::Unzip_ROM({data, size}, entry))) return 0;
  if (entry.name.find_first_of(u"\\/:") != entry.name.npos) std::abort();
  return 0;
}
