// Reads the input as a name server's response.
#include <algorithm>
#include <cstdlib>

#include "tests/fake_firmware/firmware.h"
#include "update/net/dns_message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto* const firmware = new fake::Firmware;
  firmware->machine.status_codes.clear();  // The trace of a long run would fill the memory.
  const auto address = update::DNS_CheckResponse(*update::BuildDnsQuery(0x1234, "a.bc"), {data, size});
  if (address && std::search(data, data + size, address->Addr.begin(), address->Addr.end()) == data + size)
    std::abort();
  return 0;
}
