// Verifies the input as a flash driver. Whatever passes must have the code that the maker signed.
#include <algorithm>
#include <cstdlib>

#include "board/flash/authenticode.h"
#include "tests/fake_firmware/bytes.h"
#include "tests/support/paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kCodeOffset = 0x200;
  static const ByteVector certificate = fake::ReadHostFile(fake::SourcePath("tests/signatures/maker.der"));
  static const ByteVector genuine = fake::ReadHostFile(fake::SourcePath("tests/signatures/unsigned.efi"));
  if (!board::HasAuthenticodeSignature({data, size}, certificate)) return 0;
  if (size < genuine.size() || !std::equal(genuine.begin() + kCodeOffset, genuine.end(), data + kCodeOffset))
    std::abort();
  return 0;
}
