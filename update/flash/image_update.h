// An update as the user goes through it: verify, check, confirm, write, reset. Each of these returns only
// when it has been cancelled or has failed, and the user has been told.
#pragma once

#include "setupapp/tools/usb_volumes.h"

namespace update {

void UpdateFromFile(const setupapp::USB_VOLUME_TABLE& volumes, const std::u16string& path);
// Returns with the flash page on show. Once the image is verified, it is copied to every USB drive under
// `copy_name`, unless that is empty.
void UpdateFromDownload(ByteSpan image, std::u16string_view copy_name);
// In a flash-update boot, writes the capsule without a question. In any other it does nothing.
void FlashCapsuleOnBoot();

}  // namespace update
