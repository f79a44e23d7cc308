// The dealings with the flash-update service. The tool writes no flash itself: an image brings the driver
// that knows how to check and write it. An image is always the whole file, with its capsule header.
#pragma once

#include <functional>
#include <optional>

#include "uefi/bytes.h"

namespace update {

struct FirmwareIdentity {
  std::u16string model;
  std::u16string version;
  std::u16string date;
};

// What the service describes: the image that last passed its check, else the running firmware.
std::optional<FirmwareIdentity> ReadFirmwareIdentity();

// Puts the image's own flash driver in the place of the running service, provided that the platform vouches
// for its signature. After a failure, the service is the one from before.
[[nodiscard]] EFI_STATUS StartImageFlashDriver(ByteSpan image);

[[nodiscard]] EFI_STATUS CheckImageByFlashService(ByteSpan image);

using ProgressHandler = std::function<void(uint32_t done, uint32_t total)>;

// Only for an image that has passed both of the above. `reason` tells the user of a failure.
[[nodiscard]] EFI_STATUS FlashBiosImage(ByteSpan image, const ProgressHandler& on_progress,
                                        std::u16string& reason);

}  // namespace update
