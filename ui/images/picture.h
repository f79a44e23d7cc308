// A reference to a picture. The generated headers "pictures/SECTION.h" name all that we have.
#pragma once

#include <cstdint>

#include "uefi/platform/picture_resource.h"

namespace ui {

struct Picture {
  // No picture.
  constexpr Picture() = default;
  // A numbered picture of a package; number 0 is no picture.
  constexpr explicit Picture(uint16_t number, const EFI_GUID& package = PICTURE_PACKAGE_FILE)
      : source(number ? &package : nullptr), id(number) {}
  // A picture that is a firmware-volume file of its own.
  constexpr explicit Picture(const EFI_GUID& file) : source(&file) {}

  constexpr explicit operator bool() const { return source != nullptr; }
  constexpr bool operator==(const Picture&) const = default;

  const EFI_GUID* source = nullptr;  // the package, or the file when the id is 0; a constant
  uint16_t id = 0;
};

}  // namespace ui
