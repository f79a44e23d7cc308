#include "engine/core/debug_print.h"

#include "uefi/protocols/status_code_string.h"
#include "uefi/text.h"

namespace engine {

void DebugPrintArguments(std::string_view format, std::span<const FormatArgument> arguments) {
  auto* reporter = uefi::Locate<EFI_STATUS_CODE_PROTOCOL>();
  if (!reporter) return;

  const std::string text = uefi::ToAscii(FormatArguments(uefi::ToUcs2(format), arguments));
  const EFI_STATUS_CODE_STRING_DATA data = {
      .DataHeader = {.HeaderSize = sizeof(EFI_STATUS_CODE_DATA),
                     .Size = sizeof(EFI_STATUS_CODE_STRING_DATA) - sizeof(EFI_STATUS_CODE_DATA),
                     .Type = EFI_STATUS_CODE_STRING_DATA::kGuid},
      .Ascii = text.c_str()};
  reporter->ReportStatusCode(EFI_DEBUG_CODE, 0, 0, nullptr, &data.DataHeader);
}

}  // namespace engine
