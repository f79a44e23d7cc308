#include "uefi/variables.h"

namespace uefi {

EFI_STATUS ReadVariable(const char16_t* name, const EFI_GUID& guid, Variable& variable) {
  size_t size = 0;
  variable = {};
  EFI_STATUS status = gRT->GetVariable(name, &guid, &variable.attributes, &size, nullptr);
  if (status == EFI_BUFFER_TOO_SMALL) {
    variable.data.resize(size);
    status = gRT->GetVariable(name, &guid, &variable.attributes, &size, variable.data.data());
  }
  variable.data.resize(EFI_ERROR(status) ? 0 : size);
  return status;
}

std::optional<ByteVector> ReadVariable(const char16_t* name, const EFI_GUID& guid) {
  Variable variable;
  if (EFI_ERROR(ReadVariable(name, guid, variable))) return std::nullopt;
  return std::move(variable.data);
}

EFI_STATUS WriteVariable(const char16_t* name, const EFI_GUID& guid, uint32_t attributes, ByteSpan data) {
  return gRT->SetVariable(name, &guid, attributes, data.size(), data.data());
}

EFI_STATUS DeleteVariable(const char16_t* name, const EFI_GUID& guid) {
  return WriteVariable(name, guid, 0, {});
}

EFI_STATUS PublishVariable(const char16_t* name, const EFI_GUID& guid, uint32_t attributes, ByteSpan data) {
  const EFI_STATUS status = WriteVariable(name, guid, attributes, data);
  if (!EFI_ERROR(status) || EFI_ERROR(DeleteVariable(name, guid))) return status;
  return WriteVariable(name, guid, attributes, data);
}

std::vector<VariableName> ListVariables() {
  constexpr size_t kUsualNameLength = 64;
  std::vector<VariableName> names;
  std::vector<char16_t> name(kUsualNameLength);
  EFI_GUID guid{};
  for (;;) {
    size_t size = name.size() * sizeof(char16_t);
    const EFI_STATUS status = gRT->GetNextVariableName(&size, name.data(), &guid);
    if (status == EFI_BUFFER_TOO_SMALL && size > name.size() * sizeof(char16_t)) {
      name.resize(size / sizeof(char16_t) + 1);
      continue;
    }
    if (EFI_ERROR(status)) return names;
    names.push_back({name.data(), guid});
  }
}

}  // namespace uefi
