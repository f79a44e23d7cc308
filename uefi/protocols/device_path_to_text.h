// The Device Path To Text protocol. The caller frees the text.
#pragma once

#include "uefi/protocols/device_path.h"

struct EFI_DEVICE_PATH_TO_TEXT_PROTOCOL {
  static constexpr EFI_GUID kGuid = "8B843E20-8132-4852-90CC-551A4E4A7F1C"_guid;
  using Convert = char16_t*(EFIAPI*)(const EFI_DEVICE_PATH_PROTOCOL*, BOOLEAN display_only,
                                     BOOLEAN allow_shortcuts);

  Convert ConvertDeviceNodeToText;
  Convert ConvertDevicePathToText;
};
static_assert(sizeof(EFI_DEVICE_PATH_TO_TEXT_PROTOCOL) == 16);
