// The debug trace, which goes to whoever listens to the platform's status codes.
#pragma once

#include "engine/strings/format.h"

namespace engine {

void DebugPrintArguments(std::string_view format, std::span<const FormatArgument> arguments);

// The format is FormatText's, in ASCII.
template <typename... Args>
void DebugPrint(std::string_view format, const Args&... args) {
  const std::initializer_list<FormatArgument> arguments = {FormatArgument(args)...};
  DebugPrintArguments(format, arguments);
}

}  // namespace engine
