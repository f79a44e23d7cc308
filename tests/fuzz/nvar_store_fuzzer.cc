// The reader of the StdDefaults and MfgDefaults images, which the operating system can overwrite.
#include <cstdlib>

#include "engine/variables/nvar_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto found = engine::GetNvarVariable({data, size}, u"Setup", EFI_GUID{});
  if (found && !found->empty() && (found->data() < data || found->data() + found->size() > data + size))
    abort();
  return 0;
}
