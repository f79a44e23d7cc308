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

EFI_STATUS Announce(const EFI_GUID& guid) {
  EFI_HANDLE handle = nullptr;
  const EFI_STATUS status = gBS->InstallProtocolInterface(&handle, &guid, EFI_NATIVE_INTERFACE, nullptr);
  return EFI_ERROR(status) ? status : gBS->UninstallProtocolInterface(handle, &guid, nullptr);
}

void ConnectAllControllers() {
  for (EFI_HANDLE handle : EveryHandle()) gBS->ConnectController(handle, nullptr, nullptr, true);
}

}  // namespace uefi
