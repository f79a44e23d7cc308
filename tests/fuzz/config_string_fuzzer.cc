// The configuration strings that other drivers answer with, or hand to BrowserCallback.
#include <cstdlib>

#include "engine/ifr/config_string.h"
#include "uefi/bytes.h"

// The input is the offset and the size of the part of a store that is wanted, then the string in ASCII.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader in({data, size});
  const size_t offset = in.U8();
  const ByteVector untouched(in.U8(), 0xA5);
  const ByteSpan ascii = in.Rest();
  // Without a terminator, so that the sanitizer sees a read of one character too many.
  const std::vector<char16_t> characters(ascii.begin(), ascii.end());
  const std::u16string_view config(characters.data(), characters.size());

  ByteVector window = untouched;
  if (EFI_ERROR(engine::ApplyConfigBlocks(config, window, offset)) && window != untouched) abort();
  engine::ReadConfigNameValue(config, u"Mode", window);
  engine::CheckConfigResponse(config, false);
  return 0;
}
