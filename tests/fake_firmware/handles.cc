/*
 * Keeps the protocol database behind the boot services as one list of interfaces, each with its
 * handle, GUID, pointer, serial and openers. A handle is a mere number, which exists as long as
 * some interface carries it. Publish adds an interface and signals the registrations for its GUID.
 * The uninstalling services go through Withdraw, which may refuse; RemoveAll and RemoveHandle go
 * through Retire, which asks nobody and remembers the pointer, so that InterfaceCall can report
 * later use. Searches walk the list from the oldest interface to the newest.
 */
#include "tests/fake_firmware/handles.h"

#include <algorithm>
#include <string>

#include "tests/fake_firmware/bytes.h"
#include "tests/fake_firmware/events.h"
#include "tests/fake_firmware/failure.h"
#include "tests/fake_firmware/pool.h"

namespace fake {
namespace {

constexpr uintptr_t kHandleStep = 0x10;
// Opens that exclude one another: OpenProtocol grants no second one while the first lasts, and
// Withdraw refuses to take the interface away.
constexpr uint32_t kClaims = EFI_OPEN_PROTOCOL_BY_DRIVER | EFI_OPEN_PROTOCOL_EXCLUSIVE;

struct Pair {
  const EFI_GUID* guid;
  void* pointer;
};

// The arguments of the two variadic services: pairs, up to a null GUID.
std::vector<Pair> ReadPairs(__builtin_ms_va_list list) {
  std::vector<Pair> pairs;
  // A Microsoft va_list is a plain pointer to consecutive eight-byte slots, so two pointer
  // arguments lie in memory just as a Pair does. Without the closing null GUID the loop would run
  // on past the arguments.
  for (auto* pair = reinterpret_cast<const Pair*>(list); pair->guid; ++pair) pairs.push_back(*pair);
  return pairs;
}

}  // namespace

Handles::Handles(EFI_BOOT_SERVICES& services) {
  services.InstallProtocolInterface = kService<&Handles::Install>;
  services.ReinstallProtocolInterface = kService<&Handles::Reinstall>;
  services.UninstallProtocolInterface = kService<&Handles::Uninstall>;
  // The variadic services are static functions that find the object through Instance.
  services.InstallMultipleProtocolInterfaces = InstallMultiple;
  services.UninstallMultipleProtocolInterfaces = UninstallMultiple;
  services.HandleProtocol = kService<&Handles::HandleProtocol>;
  services.OpenProtocol = kService<&Handles::OpenProtocol>;
  services.CloseProtocol = kService<&Handles::CloseProtocol>;
  services.OpenProtocolInformation = kService<&Handles::OpenProtocolInformation>;
  services.ProtocolsPerHandle = kService<&Handles::ProtocolsPerHandle>;
  services.RegisterProtocolNotify = kService<&Handles::RegisterProtocolNotify>;
  services.LocateHandle = kService<&Handles::LocateHandle>;
  services.LocateHandleBuffer = kService<&Handles::LocateHandleBuffer>;
  services.LocateProtocol = kService<&Handles::LocateProtocol>;
  services.LocateDevicePath = kService<&Handles::LocateDevicePath>;
  services.ConnectController = kService<&Handles::ConnectController>;
  services.DisconnectController = kService<&Handles::DisconnectController>;
}

Handles::~Handles() = default;

EFI_HANDLE Handles::Add(const EFI_GUID& guid, void* interface, EFI_HANDLE handle) {
  if (Install(&handle, &guid, EFI_NATIVE_INTERFACE, interface) != EFI_SUCCESS) Fail("cannot add a protocol");
  return handle;
}

EFI_HANDLE Handles::AddPath(const uefi::DevicePath& path, EFI_HANDLE handle) {
  // The interface holds a bare pointer into this copy, so the copy is kept even after the
  // interface is gone. Each has its own allocation, which stays in place when the vector grows.
  paths_.push_back(std::make_unique<uefi::DevicePath>(path));
  return Add<EFI_DEVICE_PATH_PROTOCOL>(paths_.back()->get(), handle);
}

// Takes away every interface that matches, whoever has it open and even inside a call through it,
// as when a device is pulled. The predicate also records the pointer and GUID, which works because
// erase_if asks once for each element.
template <class Matches>
void Handles::Retire(Matches matches) {
  std::erase_if(interfaces_, [&](const auto& interface) {
    if (!matches(*interface)) return false;
    retired_.push_back({interface->pointer, interface->guid});
    return true;
  });
}

void Handles::RemoveAll(const EFI_GUID& guid) {
  Retire([&](const Interface& interface) { return interface.guid == guid; });
}

// With its last interface gone the handle no longer exists, so a service that runs Check on it
// fails the test.
void Handles::RemoveHandle(EFI_HANDLE handle) {
  Retire([&](const Interface& interface) { return interface.handle == handle; });
}

// On the stock firmware the interfaces of a device that went away are freed memory at once: a stick's Block
// I/O, kept and called after the stick was pulled, crashes the machine. An interface that a driver uninstalls
// itself stays whatever its owner makes of it, as when a driver takes another's place and calls it from
// below.
InterfaceCall::InterfaceCall(const void* interface, const EFI_GUID* guid) {
  // Noted before the early return, so that Withdraw sees the call even when no GUID was given.
  under_way_.push_back(interface);
  if (!guid || !Handles::Present()) return;
  // Pointer and GUID must both match, so another protocol at the same address is not reported.
  if (std::ranges::count(Handles::Instance().retired_, Handles::Retired{interface, *guid}) != 0) {
    Fail("a call through a protocol interface after it was uninstalled, as when its device went away");
  }
}

bool Handles::Exists(EFI_HANDLE handle) const {
  return std::ranges::any_of(interfaces_, [&](const auto& interface) { return interface->handle == handle; });
}

// Counts every Publish, including a reinstallation and the way back from a failed
// UninstallMultiple. Uninstalling does not lower it.
size_t Handles::TimesInstalled(const EFI_GUID& guid) const {
  return std::ranges::count(installations_, guid);
}

// A null handle is refused quietly, since callers may pass one and expect an error; any other
// unknown handle also fails the test. The priority is checked first, whatever the handle is.
bool Handles::Check(EFI_HANDLE handle, const char* service) const {
  Events::Instance().RequireAtMost(TPL_NOTIFY, service);
  if (Exists(handle)) return true;
  if (handle) Fail(std::string(service) + " with a handle that is stale or never existed");
  return false;
}

// There is at most one match, because Install refuses a GUID that the handle already has.
Handles::Interface* Handles::Find(EFI_HANDLE handle, const EFI_GUID& guid) {
  for (const auto& interface : interfaces_) {
    if (interface->handle == handle && interface->guid == guid) return interface.get();
  }
  return nullptr;
}

// The key is compared with the known registrations and not dereferenced, so a wild pointer does no
// harm here. Null gives null without failing the test.
Handles::Watch* Handles::FindWatch(void* registration) {
  for (const auto& watch : watches_) {
    if (watch.get() == registration && Events::Instance().IsOpen(watch->event)) return watch.get();
  }
  if (registration) Fail("a protocol registration is used after its event was closed");
  return nullptr;
}

// As on the stock firmware, a new registration also yields the interfaces that were there before it.
Handles::Interface* Handles::NextUnseen(const Watch& watch) {
  // Publish appends with rising serials, so the first match is the oldest one unseen. With serials
  // 3, 5 and 8 for this GUID and last_seen at 5, the answer is 8.
  for (const auto& interface : interfaces_) {
    if (interface->guid == watch.guid && interface->serial > watch.last_seen) return interface.get();
  }
  return nullptr;
}

void Handles::Publish(EFI_HANDLE handle, const EFI_GUID& guid, void* pointer) {
  // Notify functions wait until the priority drops again, so none of them can add a registration
  // while the loop below walks watches_.
  const RaisedPriority lock(TPL_NOTIFY);
  // An address may be used again after its device went away. Left in retired_, it would make calls
  // through the new interface fail the test.
  std::erase(retired_, Retired{pointer, guid});
  installations_.push_back(guid);
  // The count already includes this installation, so serials start at 1. They keep rising because
  // entries are not taken out of installations_.
  interfaces_.push_back(std::make_unique<Interface>(Interface{handle, guid, pointer, installations_.size()}));
  for (const auto& watch : watches_) {
    if (watch->guid == guid && Events::Instance().IsOpen(watch->event)) gBS->SignalEvent(watch->event);
  }
}

EFI_STATUS Handles::Install(EFI_HANDLE* handle, const EFI_GUID* guid, EFI_INTERFACE_TYPE, void* pointer) {
  if (!handle || !guid) return EFI_INVALID_PARAMETER;
  // A null handle asks for a new one. The counter only goes up, so a handle that has lost its
  // interfaces is not revived by a later installation.
  if (!*handle) {
    Events::Instance().RequireAtMost(TPL_NOTIFY, "InstallProtocolInterface");
    *handle = reinterpret_cast<EFI_HANDLE>(last_handle_ += kHandleStep);
  } else if (!Check(*handle, "InstallProtocolInterface") || Find(*handle, *guid)) {
    return EFI_INVALID_PARAMETER;
  }
  Publish(*handle, *guid, pointer);
  return EFI_SUCCESS;
}

EFI_STATUS Handles::Reinstall(EFI_HANDLE handle, const EFI_GUID* guid, void* old_pointer, void* new_pointer) {
  const EFI_STATUS status =
      Withdraw(handle, guid, old_pointer, "ReinstallProtocolInterface", old_pointer == new_pointer);
  // Publish makes a new entry at the end of the list: the openers of the old one are forgotten,
  // and registrations yield the interface again under its new serial.
  if (status == EFI_SUCCESS) Publish(handle, *guid, new_pointer);
  return status;
}

EFI_STATUS Handles::Uninstall(EFI_HANDLE handle, const EFI_GUID* guid, void* pointer) {
  return Withdraw(handle, guid, pointer, "UninstallProtocolInterface", false);
}

// The stock firmware goes on calling through an interface that was taken away inside a call through it: it
// calls a driver binding's Start after its Supported uninstalled or replaced that binding. So the interface
// must stay for the length of the call, unless it comes straight back, as when it is reinstalled as itself.
EFI_STATUS Handles::Withdraw(EFI_HANDLE handle, const EFI_GUID* guid, void* pointer, const char* service,
                             bool comes_back) {
  if (!Check(handle, service) || !guid) return EFI_INVALID_PARAMETER;
  const Interface* interface = Find(handle, *guid);
  if (!interface || interface->pointer != pointer) return EFI_NOT_FOUND;
  // Only claims and child controllers hold an interface in place. Openers that merely fetched the
  // pointer do not, and their entries vanish with it.
  for (const auto& user : interface->users) {
    if (user.Attributes & (kClaims | EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER)) return EFI_ACCESS_DENIED;
  }
  if (!comes_back && InterfaceCall::IsUnderWay(pointer)) {
    Fail(std::string(service) + " of an interface while a call through it is under way");
  }
  // This does not go through Retire, so a call through the pointer later on is not reported.
  std::erase_if(interfaces_, [&](const auto& owner) { return owner.get() == interface; });
  return EFI_SUCCESS;
}

// LocateDevicePath moves `rest` past the longest installed path that begins this one. If just the
// end node is left, some handle already has the whole path.
bool Handles::IsTakenPath(const void* path) {
  const auto* rest = static_cast<const EFI_DEVICE_PATH_PROTOCOL*>(path);
  EFI_HANDLE owner = nullptr;
  return LocateDevicePath(&EFI_DEVICE_PATH_PROTOCOL::kGuid, &rest, &owner) == EFI_SUCCESS &&
         rest->Type == END_DEVICE_PATH_TYPE;
}

EFI_STATUS EFIAPI Handles::InstallMultiple(EFI_HANDLE* handle, ...) {
  if (!handle) return EFI_INVALID_PARAMETER;
  __builtin_ms_va_list list;
  __builtin_ms_va_start(list, handle);
  const std::vector<Pair> pairs = ReadPairs(list);
  __builtin_ms_va_end(list);

  Handles& self = Instance();
  if (*handle && !self.Check(*handle, "InstallMultipleProtocolInterfaces")) return EFI_INVALID_PARAMETER;
  // All pairs are checked before the first is installed, so a refusal here leaves the database as
  // it was. A GUID that is listed twice gets past this loop, and the second Add fails the test.
  for (const auto& [guid, pointer] : pairs) {
    if (*guid == EFI_DEVICE_PATH_PROTOCOL::kGuid && self.IsTakenPath(pointer)) return EFI_ALREADY_STARTED;
    if (self.Find(*handle, *guid)) return EFI_INVALID_PARAMETER;
  }
  // Nobody is notified until all of them are there.
  const RaisedPriority lock(TPL_NOTIFY);
  // With a null handle the first Add creates one, and the remaining pairs join it.
  for (const auto& [guid, pointer] : pairs) *handle = self.Add(*guid, pointer, *handle);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI Handles::UninstallMultiple(EFI_HANDLE handle, ...) {
  __builtin_ms_va_list list;
  __builtin_ms_va_start(list, handle);
  const std::vector<Pair> pairs = ReadPairs(list);
  __builtin_ms_va_end(list);

  Handles& self = Instance();
  for (size_t done = 0; done < pairs.size(); ++done) {
    if (self.Uninstall(handle, pairs[done].guid, pairs[done].pointer) == EFI_SUCCESS) continue;
    // Puts back what was already taken: if the third of three pairs fails, `done` is 2 and the
    // first two return. They get new serials, lose their openers and signal their registrations
    // again.
    for (const auto& [guid, pointer] : std::span(pairs).first(done)) self.Publish(handle, *guid, pointer);
    return EFI_INVALID_PARAMETER;
  }
  return EFI_SUCCESS;
}

EFI_STATUS Handles::HandleProtocol(EFI_HANDLE handle, const EFI_GUID* guid, void** pointer) {
  // With a null agent OpenProtocol records no opener, so a pointer fetched this way does not keep
  // the interface from being uninstalled.
  return OpenProtocol(handle, guid, pointer, nullptr, nullptr, EFI_OPEN_PROTOCOL_BY_HANDLE_PROTOCOL);
}

EFI_STATUS Handles::OpenProtocol(EFI_HANDLE handle, const EFI_GUID* guid, void** pointer, EFI_HANDLE agent,
                                 EFI_HANDLE controller, uint32_t attributes) {
  const bool tests = attributes == EFI_OPEN_PROTOCOL_TEST_PROTOCOL;
  if (!Check(handle, "OpenProtocol or HandleProtocol") || !guid || (!pointer && !tests)) {
    return EFI_INVALID_PARAMETER;
  }
  // Drivers and child controllers must name an agent and a controller that both exist, since the
  // entry stands for a relation between them. The other kinds of open may leave them null.
  const bool binds = attributes & (EFI_OPEN_PROTOCOL_BY_DRIVER | EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER);
  if (binds && !(Check(agent, "OpenProtocol") && Check(controller, "OpenProtocol"))) {
    return EFI_INVALID_PARAMETER;
  }
  Interface* interface = Find(handle, *guid);
  // Set even when an error follows: null for a missing protocol, and the real pointer when the
  // claim is denied below. A mere test leaves it alone.
  if (!tests) *pointer = interface ? interface->pointer : nullptr;
  if (!interface) return EFI_UNSUPPORTED;

  for (auto& user : interface->users) {
    const bool same =
        user.AgentHandle == agent && user.ControllerHandle == controller && user.Attributes == attributes;
    // If agent A holds the interface BY_DRIVER for controller C, the same open again gives
    // EFI_ALREADY_STARTED, and a claim by another agent, controller or attribute gives
    // EFI_ACCESS_DENIED. Opens without a claim pass beside it.
    if ((attributes & kClaims) && (user.Attributes & kClaims)) {
      return same ? EFI_ALREADY_STARTED : EFI_ACCESS_DENIED;
    }
    if (same) {
      ++user.OpenCount;
      return EFI_SUCCESS;
    }
  }
  if (agent) interface->users.push_back({agent, controller, attributes, 1});
  return EFI_SUCCESS;
}

EFI_STATUS Handles::CloseProtocol(EFI_HANDLE handle, const EFI_GUID* guid, EFI_HANDLE agent,
                                  EFI_HANDLE controller) {
  if (!Check(handle, "CloseProtocol") || !Check(agent, "CloseProtocol") || !guid)
    return EFI_INVALID_PARAMETER;
  Interface* interface = Find(handle, *guid);
  const auto is_caller = [&](const auto& user) {
    return user.AgentHandle == agent && user.ControllerHandle == controller;
  };
  // Drops every entry of this agent and controller, whatever its attributes or OpenCount, so one
  // close undoes several opens.
  return interface && std::erase_if(interface->users, is_caller) != 0 ? EFI_SUCCESS : EFI_NOT_FOUND;
}

EFI_STATUS Handles::OpenProtocolInformation(EFI_HANDLE handle, const EFI_GUID* guid,
                                            EFI_OPEN_PROTOCOL_INFORMATION_ENTRY** entries, size_t* count) {
  const Interface* interface = Check(handle, "OpenProtocolInformation") ? Find(handle, *guid) : nullptr;
  if (!interface) return EFI_NOT_FOUND;
  *entries = Pool::Instance().CopyArray(std::span(interface->users));
  *count = *entries ? interface->users.size() : 0;
  return *entries ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

EFI_STATUS Handles::ProtocolsPerHandle(EFI_HANDLE handle, EFI_GUID*** guids, size_t* count) {
  if (!Check(handle, "ProtocolsPerHandle") || !guids || !count) return EFI_INVALID_PARAMETER;
  std::vector<EFI_GUID*> newest_first;
  for (const auto& interface : interfaces_) {
    // The pointers lead into the interface entries themselves, so each is good only until that
    // interface is taken away.
    if (interface->handle == handle) newest_first.insert(newest_first.begin(), &interface->guid);
  }
  *guids = Pool::Instance().CopyArray<EFI_GUID*>(newest_first);
  *count = *guids ? newest_first.size() : 0;
  return *guids ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

EFI_STATUS Handles::RegisterProtocolNotify(const EFI_GUID* guid, EFI_EVENT event, void** registration) {
  Events::Instance().RequireAtMost(TPL_NOTIFY, "RegisterProtocolNotify");
  if (!guid || !event || !registration) return EFI_INVALID_PARAMETER;
  // The registration handed out is the address of the Watch, so it must not move when the vector
  // grows. Closing the event does not remove the Watch, but makes Publish and FindWatch pass over
  // it.
  watches_.push_back(std::make_unique<Watch>(Watch{*guid, event}));
  *registration = watches_.back().get();
  return EFI_SUCCESS;
}

// A registration moves on only when the caller has room for its answer.
EFI_STATUS Handles::Search(EFI_LOCATE_SEARCH_TYPE type, const EFI_GUID* guid, void* key, size_t room,
                           std::vector<EFI_HANDLE>& found) {
  Events::Instance().RequireAtMost(TPL_NOTIFY, "LocateHandle");
  if (type == ByRegisterNotify) {
    Watch* watch = FindWatch(key);
    if (!watch) return EFI_INVALID_PARAMETER;
    const Interface* next = NextUnseen(*watch);
    if (!next) return EFI_NOT_FOUND;
    // A caller that first asks with a size of 0 leaves last_seen as it was, so its second call,
    // with room for a handle, gets the same answer and does not skip one.
    if (room >= sizeof(EFI_HANDLE)) watch->last_seen = next->serial;
    found = {next->handle};
    return EFI_SUCCESS;
  }
  if (type == ByProtocol && !guid) return EFI_INVALID_PARAMETER;
  for (const auto& interface : interfaces_) {
    // AllHandles is tested first because the GUID may be null then.
    const bool wanted = type == AllHandles || interface->guid == *guid;
    // A handle with several interfaces is listed once, at the place of its oldest matching one.
    if (wanted && std::ranges::count(found, interface->handle) == 0) found.push_back(interface->handle);
  }
  return found.empty() ? EFI_NOT_FOUND : EFI_SUCCESS;
}

EFI_STATUS Handles::LocateHandle(EFI_LOCATE_SEARCH_TYPE type, const EFI_GUID* guid, void* key, size_t* size,
                                 EFI_HANDLE* handles) {
  if (!size) return EFI_INVALID_PARAMETER;
  std::vector<EFI_HANDLE> found;
  if (const EFI_STATUS error = Search(type, guid, key, *size, found)) return error;
  return CopyOut(ElementBytes(found), size, handles);
}

EFI_STATUS Handles::LocateHandleBuffer(EFI_LOCATE_SEARCH_TYPE type, const EFI_GUID* guid, void* key,
                                       size_t* count, EFI_HANDLE** handles) {
  if (!count || !handles) return EFI_INVALID_PARAMETER;
  *count = 0;
  *handles = nullptr;
  std::vector<EFI_HANDLE> found;
  // The buffer is allocated to fit, so room is no limit and a registration always moves on. The
  // outputs were cleared above, so an error leaves a count of 0 and a null buffer.
  if (const EFI_STATUS error = Search(type, guid, key, SIZE_MAX, found)) return error;
  *handles = Pool::Instance().CopyArray<EFI_HANDLE>(found);
  if (!*handles) return EFI_OUT_OF_RESOURCES;
  *count = found.size();
  return EFI_SUCCESS;
}

EFI_STATUS Handles::LocateProtocol(const EFI_GUID* guid, void* registration, void** pointer) {
  Events::Instance().RequireAtMost(TPL_NOTIFY, "LocateProtocol");
  if (!guid || !pointer) return EFI_INVALID_PARAMETER;
  // Without a registration the search starts before the first serial and yields the oldest
  // interface of the GUID. The step forward at the end then changes just this local.
  Watch from_the_start{*guid};
  Watch* watch = registration ? FindWatch(registration) : &from_the_start;
  const Interface* next = watch ? NextUnseen(*watch) : nullptr;
  *pointer = next ? next->pointer : nullptr;
  if (!next) return EFI_NOT_FOUND;
  watch->last_seen = next->serial;
  return EFI_SUCCESS;
}

EFI_STATUS Handles::LocateDevicePath(const EFI_GUID* guid, const EFI_DEVICE_PATH_PROTOCOL** path,
                                     EFI_HANDLE* device) {
  if (!guid || !path || !*path || !device) return EFI_INVALID_PARAMETER;
  const auto wanted = uefi::DevicePath::CopyOf(*path);
  size_t longest = 0;
  for (const auto& interface : interfaces_) {
    // A handle counts only if it has both a device path and the protocol asked for.
    if (interface->guid != EFI_DEVICE_PATH_PROTOCOL::kGuid || !Find(interface->handle, *guid)) continue;
    const auto head = uefi::DevicePath::CopyOf(static_cast<EFI_DEVICE_PATH_PROTOCOL*>(interface->pointer));
    // Only a strictly longer match replaces the last one, so among equal paths the handle whose
    // path was installed first wins.
    if (head.bytes().size() <= longest || !wanted.StartsWith(head)) continue;
    longest = head.bytes().size();
    *device = interface->handle;
  }
  if (longest == 0) return EFI_NOT_FOUND;
  // The length includes the end node, which the longer path does not have at that point. A match
  // of 22 bytes with its 4-byte end node moves the path on by 18, to the first node that did not
  // match.
  const uint8_t* rest = reinterpret_cast<const uint8_t*>(*path) + longest - sizeof(EFI_DEVICE_PATH_PROTOCOL);
  *path = reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(rest);
  return EFI_SUCCESS;
}

// Connecting one controller may destroy the handles of others, so a stale one is no fault here.
EFI_STATUS Handles::ConnectController(EFI_HANDLE handle, EFI_HANDLE*, const EFI_DEVICE_PATH_PROTOCOL*,
                                      BOOLEAN) {
  Events::Instance().RequireAtMost(TPL_CALLBACK, "ConnectController");
  if (!Exists(handle)) return EFI_INVALID_PARAMETER;
  // Recorded before the hook runs, so controllers that the hook connects in turn come later in the
  // list. Without a hook the answer is that no driver was found.
  connected.push_back(handle);
  return on_connect ? on_connect(handle) : EFI_NOT_FOUND;
}

EFI_STATUS Handles::DisconnectController(EFI_HANDLE handle, EFI_HANDLE, EFI_HANDLE) {
  Events::Instance().RequireAtMost(TPL_CALLBACK, "DisconnectController");
  if (!Exists(handle)) return EFI_INVALID_PARAMETER;
  // Just notes the request: no driver is stopped and no opener is removed.
  disconnected.push_back(handle);
  return EFI_SUCCESS;
}

}  // namespace fake
