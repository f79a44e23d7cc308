// Reads variables out of an image of the firmware's variable store, such as StdDefaults.
#pragma once

#include <optional>
#include <string_view>

#include "uefi/bytes.h"

namespace engine {

// The variable's newest data, as a view into `image`. Nothing in the image is trusted.
std::optional<ByteSpan> GetNvarVariable(ByteSpan image, std::u16string_view name, const EFI_GUID& guid);

}  // namespace engine
