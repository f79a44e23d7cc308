#include "post/platform/stored_setup.h"

#include "uefi/variables.h"

namespace post {

std::optional<ByteVector> ReadPaddedVariable(const char16_t* name, const EFI_GUID& guid, size_t size) {
  auto bytes = uefi::ReadVariable(name, guid);
  if (bytes) bytes->resize(size);
  return bytes;
}

std::optional<ByteVector> ReadStoredSetup() { return ReadPaddedVariable(kSetupName, kSetupGuid, kSetupSize); }

}  // namespace post
