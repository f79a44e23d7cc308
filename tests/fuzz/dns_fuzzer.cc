// Reads the input as a name server's response.
#include <algorithm>
#include <cstdlib>

#include "tests/fake_firmware/firmware.h"
#include "update/net/dns_message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  [[maybe_unused]] static auto* const firmware = new fake::Firmware;
  const ByteSpan response(data, size);
  const auto address = update::DNS_CheckResponse(*update::BuildDnsQuery(0x1234, "a.bc"), response);
  if (address && std::ranges::search(response, address->Addr).empty()) std::abort();
  return 0;
}
