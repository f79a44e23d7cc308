// Finding, installing and implementing protocols. A protocol's structure names its GUID as `kGuid`.
#pragma once

#include <vector>

#include "uefi/system_table.h"

namespace uefi {

// The first instance of a protocol, or null.
template <class Protocol>
Protocol* Locate(const EFI_GUID& guid = Protocol::kGuid) {
  void* interface = nullptr;
  return EFI_ERROR(gBS->LocateProtocol(&guid, nullptr, &interface)) ? nullptr
                                                                    : static_cast<Protocol*>(interface);
}

// The instance of a protocol on a handle, or null (also for a null handle).
template <class Protocol>
Protocol* Get(EFI_HANDLE handle, const EFI_GUID& guid = Protocol::kGuid) {
  void* interface = nullptr;
  if (!handle || EFI_ERROR(gBS->HandleProtocol(handle, &guid, &interface))) return nullptr;
  return static_cast<Protocol*>(interface);
}

// Whether any handle carries the GUID. Unlike `Locate`, this also sees a null interface.
bool IsInstalled(const EFI_GUID& guid);

std::vector<EFI_HANDLE> EveryHandle();
std::vector<EFI_HANDLE> HandlesWith(const EFI_GUID& guid);

template <class Protocol>
std::vector<EFI_HANDLE> HandlesWith() {
  return HandlesWith(Protocol::kGuid);
}

// Who has opened one protocol of a handle, or any of them.
std::vector<EFI_OPEN_PROTOCOL_INFORMATION_ENTRY> OpenersOf(EFI_HANDLE handle, const EFI_GUID& protocol);
std::vector<EFI_OPEN_PROTOCOL_INFORMATION_ENTRY> OpenersOf(EFI_HANDLE handle);

// Installs on `handle`; a null handle is replaced by a new one.
template <class Protocol>
EFI_STATUS Install(EFI_HANDLE& handle, Protocol* interface) {
  return gBS->InstallProtocolInterface(&handle, &Protocol::kGuid, EFI_NATIVE_INTERFACE, interface);
}

template <class Protocol>
EFI_STATUS InstallOnNewHandle(Protocol* interface) {
  EFI_HANDLE handle = nullptr;
  return Install(handle, interface);
}

template <class Protocol>
EFI_STATUS Uninstall(EFI_HANDLE handle, Protocol* interface) {
  return gBS->UninstallProtocolInterface(handle, &Protocol::kGuid, interface);
}

// Wakes the drivers that watch a GUID, by installing a null interface under it and removing it again.
EFI_STATUS Announce(const EFI_GUID& guid);

// Connects every driver to every controller, recursively.
void ConnectAllControllers();

template <auto Member>
struct MethodSlot;

template <class Class, class Result, class... Arguments, Result (Class::*Member)(Arguments...)>
struct MethodSlot<Member> {
  template <class Protocol>
  using Slot = Result(EFIAPI*)(Protocol*, Arguments...);

  template <class Protocol>
  static Result EFIAPI Call(Protocol* self, Arguments... arguments) {
    return (static_cast<Class*>(self)->*Member)(arguments...);
  }

  template <class Protocol>
  constexpr operator Slot<Protocol>() const {
    return &Call<Protocol>;
  }
};

// Fills a protocol's slot with a member function of a class that derives from the protocol:
//   ReadKeyStroke = uefi::Method<&Keyboard::Read>;
template <auto Member>
constexpr MethodSlot<Member> Method;

}  // namespace uefi
