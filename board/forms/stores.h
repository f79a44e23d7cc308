// The variables behind the board's forms: what they are called, their defaults, and their first values.
#pragma once

#include <array>

#include "board/forms/fields.h"
#include "uefi/bytes.h"

namespace board {

struct StoreInfo {
  const char16_t* name;
  EFI_GUID guid;
  uint16_t size;
  uint32_t attributes;
  // The board creates it and gives it defaults. The others belong to setup or to the boot manager.
  bool is_setting = false;
};

const StoreInfo& InfoOf(StoreName store);

// One set of defaults for all of the board's settings. They start as zeros.
class DefaultValues {
 public:
  DefaultValues();

  // Does nothing for a store that is not a setting.
  void Set(Field field, ByteSpan value);

  // The image that "StdDefaults" or "MfgDefaults" holds.
  ByteVector Image() const;
  // The defaults of one store.
  ByteSpan Of(StoreName store) const { return values_[static_cast<size_t>(store)]; }

  // Gives a board that has never run its settings. Those that exist stay as they are.
  void CreateMissingVariables() const;

 private:
  std::array<ByteVector, kStoreCount> values_;
};

// Flash wears, so a variable that already holds `data` is not written again.
void WriteIfDifferent(const char16_t* name, const EFI_GUID& guid, uint32_t attributes, ByteSpan data);

}  // namespace board
