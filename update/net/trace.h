// The network clients' lines in the debug trace. A login name or password never goes there.
#pragma once

#include <optional>

#include "engine/core/debug_print.h"
#include "uefi/bytes.h"
#include "uefi/protocols/network.h"

namespace update {

using engine::DebugPrint;

// Traces why a step has failed, and returns the status. The line may show it with %r.
EFI_STATUS Failed(std::string_view line, EFI_STATUS status);

// Traces why a message is not accepted, and returns what converts to any empty optional.
template <typename... Args>
std::nullopt_t Refused(std::string_view format, const Args&... args) {
  DebugPrint(format, args...);
  return std::nullopt;
}

std::u16string AddressText(const EFI_IPv4_ADDRESS& address);
std::u16string HexText(ByteSpan bytes);

}  // namespace update
