// Reads the input as a web server's response, in segments of the size that its first byte gives.
#include <cstdlib>

#include "tests/fake_firmware/firmware.h"
#include "update/net/http_message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto* const firmware = new fake::Firmware;
  firmware->machine.status_codes.clear();  // The trace of a long run would fill the memory.
  ByteReader in({data, size});
  const size_t segment_size = in.U8() + 1;
  update::HttpResponse response(1 << 16);
  while (!in.AtEnd() && !response.complete()) {
    if (EFI_ERROR(response.Append(in.Bytes(std::min(segment_size, in.remaining()))))) return 0;
  }
  if (response.complete() && response.TakeBody().size() >= size) std::abort();
  return 0;
}
