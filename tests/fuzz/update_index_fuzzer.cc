// Reads the input as the update index.
#include <cstdlib>

#include "tests/fake_firmware/firmware.h"
#include "update/net/update_index.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto* const firmware = new fake::Firmware;
  firmware->machine.status_codes.clear();  // The trace of a long run would fill the memory.
  const auto record = update::AnalyzeIdx({reinterpret_cast<const char*>(data), size});
  if (!record) return 0;
  const std::u16string path = record->ROMPath + record->Name;
  if (path.size() > size || path.find_first_of(u"\r\n") != path.npos) std::abort();
  return 0;
}
