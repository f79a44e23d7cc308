// The five looks that a widget can have, and sets of one colour or picture for each.
#pragma once

#include <array>
#include <cstddef>

#include "ui/images/picture.h"
#include "ui/theme.h"

namespace ui {

enum class Look { kNormal, kFocused, kDisabled, kHovered, kHoveredFocused };
inline constexpr size_t kLookCount = 5;

template <typename T>
struct PerLook {
  constexpr T& operator[](Look look) { return entries[static_cast<size_t>(look)]; }
  constexpr const T& operator[](Look look) const { return entries[static_cast<size_t>(look)]; }

  // Whether any look has an entry.
  constexpr bool Any() const { return entries != std::array<T, kLookCount>{}; }

  std::array<T, kLookCount> entries{};
};

using LookColours = PerLook<Colour>;
using LookPictures = PerLook<Picture>;

}  // namespace ui
