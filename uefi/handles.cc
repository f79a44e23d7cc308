#include "uefi/handles.h"

#include "uefi/pool.h"

namespace uefi {
namespace {

std::vector<EFI_HANDLE> SearchHandles(EFI_LOCATE_SEARCH_TYPE type, const EFI_GUID* guid) {
  size_t count = 0;
  EFI_HANDLE* handles = nullptr;
  if (EFI_ERROR(gBS->LocateHandleBuffer(type, guid, nullptr, &count, &handles))) return {};
  const PoolPtr<EFI_HANDLE> owner(handles);
  return {handles, handles + count};
}

}  // namespace

bool IsInstalled(const EFI_GUID& guid) {
  void* interface = nullptr;
  return !EFI_ERROR(gBS->LocateProtocol(&guid, nullptr, &interface));
}

std::vector<EFI_HANDLE> EveryHandle() { return SearchHandles(AllHandles, nullptr); }

std::vector<EFI_HANDLE> HandlesWith(const EFI_GUID& guid) { return SearchHandles(ByProtocol, &guid); }

std::vector<EFI_OPEN_PROTOCOL_INFORMATION_ENTRY> OpenersOf(EFI_HANDLE handle, const EFI_GUID& protocol) {
  EFI_OPEN_PROTOCOL_INFORMATION_ENTRY* entries = nullptr;
  size_t count = 0;
  if (EFI_ERROR(gBS->OpenProtocolInformation(handle, &protocol, &entries, &count))) return {};
  const PoolPtr<EFI_OPEN_PROTOCOL_INFORMATION_ENTRY> owner(entries);
  return {entries, entries + count};
}

std::vector<EFI_OPEN_PROTOCOL_INFORMATION_ENTRY> OpenersOf(EFI_HANDLE handle) {
  EFI_GUID** protocols = nullptr;
  size_t count = 0;
  if (EFI_ERROR(gBS->ProtocolsPerHandle(handle, &protocols, &count))) return {};
  const PoolPtr<EFI_GUID*> owner(protocols);

  std::vector<EFI_OPEN_PROTOCOL_INFORMATION_ENTRY> all;
  for (const EFI_GUID* protocol : std::span(protocols, count)) {
    for (const auto& entry : OpenersOf(handle, *protocol)) all.push_back(entry);
  }
  return all;
}

EFI_STATUS Announce(const EFI_GUID& guid) {
  EFI_HANDLE handle = nullptr;
  const EFI_STATUS status = gBS->InstallProtocolInterface(&handle, &guid, EFI_NATIVE_INTERFACE, nullptr);
  return EFI_ERROR(status) ? status : gBS->UninstallProtocolInterface(handle, &guid, nullptr);
}

void ConnectAllControllers() {
  for (EFI_HANDLE handle : EveryHandle()) gBS->ConnectController(handle, nullptr, nullptr, true);
}

}  // namespace uefi
