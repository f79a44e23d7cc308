// Resetting the platform.
#pragma once

#include "uefi/bytes.h"
#include "uefi/system_table.h"

namespace uefi {

// Some boards return from ResetSystem while the reset is still under way.
[[noreturn]] inline void ResetAndWait(EFI_RESET_TYPE type, ByteSpan data = {}) {
  constexpr size_t kMicrosecondsPerSecond = 1'000'000;
  gRT->ResetSystem(type, EFI_SUCCESS, data.size(), data.data());
  for (;;) gBS->Stall(kMicrosecondsPerSecond);
}

}  // namespace uefi
