#include "post/boot/numbered_variables.h"

namespace post {

void PublishCount(const char16_t* name, const EFI_GUID& guid, uint16_t count) {
  uefi::PublishVariable(name, guid, uefi::kVolatile, BytesOf(count));
}

}  // namespace post
