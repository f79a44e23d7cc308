// What boot options and driver options have in common, so that their handling is written once.
#pragma once

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "engine/upcalls.h"
#include "post/boot/load_option.h"

namespace post {

// Option numbers, as in BootOrder.
using Order = std::vector<uint16_t>;

inline bool Contains(std::span<const uint16_t> numbers, uint16_t number) {
  return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
}

// Swaps the wanted numbers to the front, where they keep their order.
template <class Predicate>
void SwapToFront(std::span<uint16_t> numbers, Predicate wanted) {
  auto front = numbers.begin();
  for (uint16_t& number : numbers) {
    if (wanted(number)) std::swap(*front++, number);
  }
}

// An option that setup deleted, and where in the list it goes back if the change is discarded.
struct DeletedOption {
  BOOT_OPTION option;
  size_t position;
};

struct OptionKind {
  std::vector<BOOT_OPTION>& options;
  std::vector<DeletedOption>& deleted;
  uint16_t& disabled_marker;
  const char16_t* name_format;
  const char16_t* order_name;
  uint32_t order_variable;  // in the variable cache

  BOOT_OPTION* Find(uint16_t number) const;
  std::u16string VariableName(uint16_t number) const;

  Order StoredOrder() const;
  void StoreOrder(const Order& order) const;

  // As setup has edited it, with markers at the disabled positions.
  Order CachedOrder() const;

  // Moves the hidden options behind all others, which keep their order.
  void SinkHiddenOptions(Order& order) const;
};

// Those of the boot manager's lists (BootLists::Current()).
const OptionKind& BootOptions();
const OptionKind& DriverOptions();

inline const OptionKind& OptionsOf(engine::LoadOptionKind kind) {
  return kind == engine::LoadOptionKind::kBoot ? BootOptions() : DriverOptions();
}

}  // namespace post
