// The handle database: protocol interfaces, who has them open, and who watches for them.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "tests/fake_firmware/slot.h"
#include "uefi/device_path.h"
#include "uefi/system_table.h"

namespace fake {

class Handles : public Part<Handles> {
 public:
  explicit Handles(EFI_BOOT_SERVICES& services);
  ~Handles();

  // Installs on `handle`, or on a new one, and returns the handle. A refusal fails the test.
  EFI_HANDLE Add(const EFI_GUID& guid, void* interface, EFI_HANDLE handle = nullptr);
  template <typename Protocol>
  EFI_HANDLE Add(std::type_identity_t<Protocol>* interface, EFI_HANDLE handle = nullptr) {
    return Add(Protocol::kGuid, interface, handle);
  }
  // The same for a copy of a device path.
  EFI_HANDLE AddPath(const uefi::DevicePath& path, EFI_HANDLE handle = nullptr);
  // Uninstalls a protocol from every handle, for a test of a platform that lacks it.
  void RemoveAll(const EFI_GUID& guid);
  // Uninstalls everything on a handle, as when a device is unplugged.
  void RemoveHandle(EFI_HANDLE handle);

  bool Exists(EFI_HANDLE handle) const;
  size_t InterfaceCount() const { return interfaces_.size(); }
  // Counts interfaces that have gone again too, so it also counts announcements.
  size_t TimesInstalled(const EFI_GUID& guid) const;
  // The GUID of every installation, in order.
  const std::vector<EFI_GUID>& installations() const { return installations_; }

  // No drivers bind here: the calls are recorded, and a test that wants an effect supplies it.
  std::vector<EFI_HANDLE> connected;
  std::vector<EFI_HANDLE> disconnected;
  std::function<EFI_STATUS(EFI_HANDLE)> on_connect;

 private:
  struct Interface {
    EFI_HANDLE handle;
    EFI_GUID guid;
    void* pointer;
    size_t serial;
    std::vector<EFI_OPEN_PROTOCOL_INFORMATION_ENTRY> users;
  };
  struct Watch {
    EFI_GUID guid;
    EFI_EVENT event;
    size_t last_seen = 0;
  };

  friend class InterfaceCall;
  struct Retired {
    const void* pointer;
    EFI_GUID guid;
    bool operator==(const Retired&) const = default;
  };

  bool Check(EFI_HANDLE handle, const char* service) const;
  // Takes away the interfaces that match, as their device went away.
  template <class Matches>
  void Retire(Matches matches);
  Interface* Find(EFI_HANDLE handle, const EFI_GUID& guid);
  Watch* FindWatch(void* registration);
  Interface* NextUnseen(const Watch& watch);
  void Publish(EFI_HANDLE handle, const EFI_GUID& guid, void* pointer);
  bool IsTakenPath(const void* path);
  EFI_STATUS Search(EFI_LOCATE_SEARCH_TYPE type, const EFI_GUID* guid, void* key, size_t room,
                    std::vector<EFI_HANDLE>& found);

  EFI_STATUS Install(EFI_HANDLE* handle, const EFI_GUID* guid, EFI_INTERFACE_TYPE type, void* pointer);
  EFI_STATUS Reinstall(EFI_HANDLE handle, const EFI_GUID* guid, void* old_pointer, void* new_pointer);
  EFI_STATUS Uninstall(EFI_HANDLE handle, const EFI_GUID* guid, void* pointer);
  EFI_STATUS Withdraw(EFI_HANDLE handle, const EFI_GUID* guid, void* pointer, const char* service,
                      bool comes_back);
  static EFI_STATUS EFIAPI InstallMultiple(EFI_HANDLE* handle, ...);
  static EFI_STATUS EFIAPI UninstallMultiple(EFI_HANDLE handle, ...);
  EFI_STATUS HandleProtocol(EFI_HANDLE handle, const EFI_GUID* guid, void** pointer);
  EFI_STATUS OpenProtocol(EFI_HANDLE handle, const EFI_GUID* guid, void** pointer, EFI_HANDLE agent,
                          EFI_HANDLE controller, uint32_t attributes);
  EFI_STATUS CloseProtocol(EFI_HANDLE handle, const EFI_GUID* guid, EFI_HANDLE agent, EFI_HANDLE controller);
  EFI_STATUS OpenProtocolInformation(EFI_HANDLE handle, const EFI_GUID* guid,
                                     EFI_OPEN_PROTOCOL_INFORMATION_ENTRY** entries, size_t* count);
  EFI_STATUS ProtocolsPerHandle(EFI_HANDLE handle, EFI_GUID*** guids, size_t* count);
  EFI_STATUS RegisterProtocolNotify(const EFI_GUID* guid, EFI_EVENT event, void** registration);
  EFI_STATUS LocateHandle(EFI_LOCATE_SEARCH_TYPE type, const EFI_GUID* guid, void* key, size_t* size,
                          EFI_HANDLE* handles);
  EFI_STATUS LocateHandleBuffer(EFI_LOCATE_SEARCH_TYPE type, const EFI_GUID* guid, void* key, size_t* count,
                                EFI_HANDLE** handles);
  EFI_STATUS LocateProtocol(const EFI_GUID* guid, void* registration, void** pointer);
  EFI_STATUS LocateDevicePath(const EFI_GUID* guid, const EFI_DEVICE_PATH_PROTOCOL** path,
                              EFI_HANDLE* device);
  EFI_STATUS ConnectController(EFI_HANDLE handle, EFI_HANDLE*, const EFI_DEVICE_PATH_PROTOCOL*, BOOLEAN);
  EFI_STATUS DisconnectController(EFI_HANDLE handle, EFI_HANDLE, EFI_HANDLE);

  std::vector<std::unique_ptr<Interface>> interfaces_;
  std::vector<std::unique_ptr<Watch>> watches_;
  std::vector<std::unique_ptr<uefi::DevicePath>> paths_;
  std::vector<EFI_GUID> installations_;
  // Interfaces of devices that went away, and were not installed again.
  std::vector<Retired> retired_;
  // Handles are numbers that are never given out twice, so that a stale one is always recognised.
  uintptr_t last_handle_ = 0x4A000000;
};

}  // namespace fake
