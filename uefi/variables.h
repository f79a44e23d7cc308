// Reading and writing UEFI variables.
#pragma once

#include <optional>

#include "uefi/bytes.h"
#include "uefi/system_table.h"

constexpr EFI_GUID EFI_GLOBAL_VARIABLE = "8BE4DF61-93CA-11D2-AA0D-00E098032B8C"_guid;

namespace uefi {

// The attribute sets in use: kept over a reset or not, seen by the operating system or not.
constexpr uint32_t kVolatile = EFI_VARIABLE_BOOTSERVICE_ACCESS;
constexpr uint32_t kVolatileRuntime = kVolatile | EFI_VARIABLE_RUNTIME_ACCESS;
constexpr uint32_t kPersistent = kVolatile | EFI_VARIABLE_NON_VOLATILE;
constexpr uint32_t kPersistentRuntime = kPersistent | EFI_VARIABLE_RUNTIME_ACCESS;

struct Variable {
  ByteVector data;
  uint32_t attributes = 0;
};

// The whole variable with its attributes, for a caller that needs them or the reason for a failure.
EFI_STATUS ReadVariable(const char16_t* name, const EFI_GUID& guid, Variable& variable);

std::optional<ByteVector> ReadVariable(const char16_t* name, const EFI_GUID& guid);

// The start of a variable as a number or a plain record; nothing when it is absent or shorter.
template <class T>
std::optional<T> ReadVariableAs(const char16_t* name, const EFI_GUID& guid) {
  const auto bytes = ReadVariable(name, guid);
  if (!bytes || bytes->size() < sizeof(T)) return std::nullopt;
  return ByteReader(*bytes).Read<T>();
}

// Empty data deletes the variable.
EFI_STATUS WriteVariable(const char16_t* name, const EFI_GUID& guid, uint32_t attributes, ByteSpan data);

EFI_STATUS DeleteVariable(const char16_t* name, const EFI_GUID& guid);

// Writes a variable that others read, in place of one of that name with other attributes, which anyone may
// have left and which would refuse the write.
EFI_STATUS PublishVariable(const char16_t* name, const EFI_GUID& guid, uint32_t attributes, ByteSpan data);

struct VariableName {
  std::u16string name;
  EFI_GUID guid;
};

// Every variable, in the firmware's order.
std::vector<VariableName> ListVariables();

}  // namespace uefi
