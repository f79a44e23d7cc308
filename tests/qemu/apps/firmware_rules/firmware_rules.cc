// Tries, on the firmware it runs on, one of the things that a driver must not do to the firmware or to its
// peers, and says what came of it. The variable `Trial` names the trial; each ends with "rules: done", unless
// the firmware crashes or hangs first. The host's fake firmware refuses what these show to be fatal.
#include <cstring>
#include <string>
#include <utility>

#include "board/launcher/debug_console.h"
#include "uefi/handles.h"
#include "uefi/protocols/block_io.h"
#include "uefi/protocols/hii_database.h"
#include "uefi/protocols/simple_file_system.h"
#include "uefi/protocols/simple_text_input_ex.h"
#include "uefi/text.h"
#include "uefi/variables.h"

namespace {

// Reads a trial's name from a variable, and Run picks the function that carries it out and logs
// the statuses. Many trials register a callback that closes, removes or adds to what the firmware
// is working on at that moment. Others call services at a raised task priority, stall or wait
// inside a notification, or go on using freed pool, a stale handle or a pulled drive. The
// callbacks find their state in namespace variables, which must be set before the call that
// triggers them.
constexpr EFI_GUID kVendor = "3C8E2A51-7F04-4B6D-9A1E-52D0B7C4E913"_guid;
// Names the event group of one trial, and serves as the GUID of the package list in others.
constexpr EFI_GUID kGroup = "A41F6C02-95B3-4E7D-8C20-1E6B3F9D0A57"_guid;
constexpr EFI_GUID kToy = "5E92B7D4-0C13-4A68-B5F1-8D27E6A30C49"_guid;
constexpr EFI_GUID kDriverBinding = "18A031AB-B443-4D1A-A5C0-0C09261E9F71"_guid;
constexpr size_t kSmallBlock = 64;
// Three whole pages, 12,288 bytes, so that the freed-pool trial covers a request above the page
// size as well as one far below it.
constexpr size_t kLargeBlock = 3 * EFI_PAGE_SIZE;
// In microseconds, the unit that Stall takes.
constexpr size_t kOneSecond = 1'000'000;
constexpr size_t kSecondsToPull = 60;

// Lowercase digits without prefix or padding, built from the lowest up: 0x1f puts down "f", then
// inserts "1" before it. The loop tests at its end so that 0 gives "0" and not an empty string.
std::u16string Hex(uint64_t value) {
  std::u16string digits;
  do {
    digits.insert(digits.begin(), u"0123456789abcdef"[value & 0xF]);
    value >>= 4;
  } while (value);
  return digits;
}

void Say(std::u16string_view what) { board::Log(u"rules: " + std::u16string(what)); }
// The status is an argument, so a call wrapped in Said has returned before its line is logged.
// Lines from a callback that ran inside the call therefore come first, and a call that hangs
// leaves no line.
void Said(std::u16string_view what, EFI_STATUS status) { Say(std::u16string(what) + u" -> " + Hex(status)); }

std::u16string Bytes(const void* start, size_t count) {
  std::u16string text;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t byte = static_cast<const uint8_t*>(start)[i];
    // Hex does not pad, so the two halves are converted apart: 0x0A gives "0a", where Hex of the
    // entire byte would give "a".
    text += Hex(byte >> 4) + Hex(byte & 0xF);
  }
  return text;
}

// Logs a failure but not a success; after a failure the caller gets a null event.
EFI_EVENT CreateEvent(uint32_t type, EFI_TPL tpl, EFI_EVENT_NOTIFY notify, void* context,
                      const EFI_GUID* group = nullptr) {
  EFI_EVENT event = nullptr;
  const EFI_STATUS status = gBS->CreateEventEx(type, tpl, notify, context, group, &event);
  if (status) Said(u"CreateEvent", status);
  return event;
}

// Events and their notify functions.

void EFIAPI CloseItself(EFI_EVENT event, void*) {
  Said(u"notify closes its own event", gBS->CloseEvent(event));
}

// The second event shows whether the firmware can still create and signal events once the first
// has been closed from within its own notify function.
void CloseInOwnNotify() {
  Said(u"signal", gBS->SignalEvent(CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, CloseItself, nullptr)));
  Said(u"a fresh event afterwards",
       gBS->SignalEvent(CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, CloseItself, nullptr)));
}

EFI_EVENT group_members[2];

void EFIAPI CloseTheOther(EFI_EVENT event, void*) {
  // Whichever member is notified first closes the other. The exchange empties the slot before
  // CloseEvent runs, so the same event is not closed a second time.
  for (EFI_EVENT& member : group_members) {
    if (member == event) {
      Say(u"a member of the group is notified");
    } else if (member) {
      Said(u"it closes the other member", gBS->CloseEvent(std::exchange(member, nullptr)));
    }
  }
}

// Signalling one event of a group signals all its members, so both slots must be filled before the
// signal.
void CloseGroupMember() {
  for (EFI_EVENT& member : group_members) {
    member = CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, CloseTheOther, nullptr, &kGroup);
  }
  Said(u"signal the group", gBS->SignalEvent(group_members[0]));
}

// Checking an unsignalled EVT_NOTIFY_WAIT event runs its notify function, so the event is closed
// while CheckEvent is still dealing with it. The second check passes the event that has been
// closed.
void CloseWaitEventInCheck() {
  EFI_EVENT event = CreateEvent(EVT_NOTIFY_WAIT, TPL_NOTIFY, CloseItself, nullptr);
  Said(u"CheckEvent", gBS->CheckEvent(event));
  Said(u"CheckEvent again", gBS->CheckEvent(event));
}

void CloseWaitEventInWait() {
  EFI_EVENT event = CreateEvent(EVT_NOTIFY_WAIT, TPL_NOTIFY, CloseItself, nullptr);
  size_t index = 0;
  // Nothing here signals the event, so the wait ends only if the firmware returns an error after
  // the notify function has closed it.
  Said(u"WaitForEvent", gBS->WaitForEvent(1, &event, &index));
}

// Protocols, and calls through them.

int toy_interface = 0;
// Set by RegisterProtocolNotify. UninstallOnInstall passes it to LocateHandle as the key to the
// handle just installed.
void* toy_registration = nullptr;

void EFIAPI CloseOnInstall(EFI_EVENT event, void*) {
  Said(u"protocol notify closes its own event", gBS->CloseEvent(event));
}

void CloseProtocolNotifyInNotify() {
  EFI_EVENT event = CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, CloseOnInstall, nullptr);
  Said(u"RegisterProtocolNotify", gBS->RegisterProtocolNotify(&kToy, event, &toy_registration));
  // The null handle makes each round install on a new handle. The first install triggers the
  // notification that closes the event, and the second shows what the firmware does with the
  // registration left behind.
  for (int i = 0; i < 2; ++i) {
    EFI_HANDLE handle = nullptr;
    Said(u"install", gBS->InstallProtocolInterface(&handle, &kToy, EFI_NATIVE_INTERFACE, &toy_interface));
  }
}

void EFIAPI UninstallOnInstall(EFI_EVENT, void*) {
  EFI_HANDLE handle = nullptr;
  size_t size = sizeof handle;
  // A search by registration returns one new handle per call, so room for a single handle is
  // enough.
  Said(u"LocateHandle", gBS->LocateHandle(ByRegisterNotify, nullptr, toy_registration, &size, &handle));
  Said(u"protocol notify uninstalls what it was told of",
       gBS->UninstallProtocolInterface(handle, &kToy, &toy_interface));
}

// The callback takes the protocol away again, possibly before the install call has returned. The
// final HandleProtocol shows what is left of a handle whose only protocol was removed in this way.
void UninstallInProtocolNotify() {
  EFI_EVENT event = CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, UninstallOnInstall, nullptr);
  Said(u"RegisterProtocolNotify", gBS->RegisterProtocolNotify(&kToy, event, &toy_registration));
  EFI_HANDLE handle = nullptr;
  Said(u"install", gBS->InstallProtocolInterface(&handle, &kToy, EFI_NATIVE_INTERFACE, &toy_interface));
  void* interface = nullptr;
  Said(u"HandleProtocol afterwards", gBS->HandleProtocol(handle, &kToy, &interface));
}

// The firmware calls through this structure, so the order and types of its fields must stay those
// of the standard Driver Binding Protocol.
struct DriverBinding {
  EFI_STATUS(EFIAPI* Supported)(DriverBinding*, EFI_HANDLE, void*);
  EFI_STATUS(EFIAPI* Start)(DriverBinding*, EFI_HANDLE, void*);
  EFI_STATUS(EFIAPI* Stop)(DriverBinding*, EFI_HANDLE, size_t, EFI_HANDLE*);
  uint32_t Version;
  EFI_HANDLE ImageHandle;
  EFI_HANDLE DriverBindingHandle;
};

// Supported turns down every handle but this one, which keeps the trial away from real devices.
EFI_HANDLE controller = nullptr;
bool reinstall_binding = false;
DriverBinding bindings[2];

EFI_STATUS EFIAPI Supported(DriverBinding* self, EFI_HANDLE handle, void*) {
  if (handle != controller) return EFI_UNSUPPORTED;
  if (reinstall_binding) {
    // Picks the copy not in use: called through bindings[0], it moves to bindings[1], and the
    // other way round on the next call. The copy is filled in before the reinstall, so the new
    // interface is complete as soon as the firmware can see it.
    DriverBinding& other = self == &bindings[0] ? bindings[1] : bindings[0];
    other = *self;
    Said(u"Supported reinstalls its own binding",
         gBS->ReinstallProtocolInterface(self->DriverBindingHandle, &kDriverBinding, self, &other));
  } else {
    Said(u"Supported uninstalls its own binding",
         gBS->UninstallProtocolInterface(self->DriverBindingHandle, &kDriverBinding, self));
  }
  // Reports support although the binding has just been replaced or removed, so that the firmware
  // goes on towards Start with a binding that has changed under it.
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI Start(DriverBinding*, EFI_HANDLE, void*) {
  Say(u"Start is called through the binding");
  // Refusing leaves the controller without a driver, so a second ConnectController can try a
  // binding that is still installed.
  return EFI_UNSUPPORTED;
}

EFI_STATUS EFIAPI Stop(DriverBinding*, EFI_HANDLE, size_t, EFI_HANDLE*) { return EFI_SUCCESS; }

void UninstallInCallThrough(EFI_HANDLE image, bool reinstall) {
  reinstall_binding = reinstall;
  // DriverBindingHandle starts as null, so the install below creates a handle and writes it into
  // the structure, where Supported reads it.
  bindings[0] = {Supported, Start, Stop, 0x10, image, nullptr};
  Said(u"install the binding",
       gBS->InstallProtocolInterface(&bindings[0].DriverBindingHandle, &kDriverBinding, EFI_NATIVE_INTERFACE,
                                     &bindings[0]));
  Said(u"install a controller",
       gBS->InstallProtocolInterface(&controller, &kToy, EFI_NATIVE_INTERFACE, &toy_interface));
  Said(u"ConnectController", gBS->ConnectController(controller, nullptr, nullptr, false));
  Said(u"ConnectController again", gBS->ConnectController(controller, nullptr, nullptr, false));
}

void StaleHandle() {
  EFI_HANDLE handle = nullptr;
  Said(u"install", gBS->InstallProtocolInterface(&handle, &kToy, EFI_NATIVE_INTERFACE, &toy_interface));
  // A handle ceases to exist with its last protocol, but the local variable keeps the old value,
  // which the calls below pass on purpose.
  Said(u"uninstall the handle's last protocol",
       gBS->UninstallProtocolInterface(handle, &kToy, &toy_interface));
  void* interface = nullptr;
  Said(u"HandleProtocol of the stale handle", gBS->HandleProtocol(handle, &kToy, &interface));
  Said(u"OpenProtocol of the stale handle",
       gBS->OpenProtocol(handle, &kToy, &interface, nullptr, nullptr, EFI_OPEN_PROTOCOL_GET_PROTOCOL));
  Said(u"install on the stale handle",
       gBS->InstallProtocolInterface(&handle, &kToy, EFI_NATIVE_INTERFACE, &toy_interface));
}

// HII package notifications, which the database calls while it walks their list.

constexpr uint8_t kStringPackage = 0x04;
constexpr uint8_t kEndPackage = 0xDF;
EFI_HII_DATABASE_PROTOCOL* database = nullptr;
// Slot 0 belongs to OnPackage and slot 1 to OnPackageToo. A null slot has nothing left to
// unregister.
EFI_HANDLE package_watches[2];
bool unregister_other = false;

// Each notification unregisters itself, or the other one, that the database may be about to call.
void Unregister(size_t which) {
  // With unregister_other set, 1 - which turns 0 into 1 and 1 into 0; otherwise a callback works
  // on its own slot.
  EFI_HANDLE& watch = package_watches[unregister_other ? 1 - which : which];
  if (!watch) return;
  Said(u"it unregisters a package notification", database->UnregisterPackageNotify(database, watch));
  watch = nullptr;
}

bool register_package_watch = false;

EFI_STATUS EFIAPI OnPackage(uint8_t, const EFI_GUID*, const EFI_HII_PACKAGE_HEADER*, EFI_HII_HANDLE, size_t) {
  Say(u"the first package notification runs");
  // The flag is cleared before the registration, so one run adds one notification, and later runs
  // go on to Unregister(0).
  if (std::exchange(register_package_watch, false)) {
    EFI_HANDLE other = nullptr;
    Said(u"it registers another",
         database->RegisterPackageNotify(database, kStringPackage, nullptr, OnPackage,
                                         EFI_HII_DATABASE_NOTIFY_NEW_PACK, &other));
    return EFI_SUCCESS;
  }
  Unregister(0);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI OnPackageToo(uint8_t, const EFI_GUID*, const EFI_HII_PACKAGE_HEADER*, EFI_HII_HANDLE,
                               size_t) {
  Say(u"the second package notification runs");
  // Unless the trial is about the other one, this notification stays registered, and its log line
  // shows whether the database still reaches it after the first has removed itself.
  if (unregister_other) Unregister(1);
  return EFI_SUCCESS;
}

void ChangePackageNotificationsInOne(bool other, bool registers = false) {
  unregister_other = other;
  register_package_watch = registers;
  if (gBS->LocateProtocol(&EFI_HII_DATABASE_PROTOCOL::kGuid, nullptr, reinterpret_cast<void**>(&database))) {
    return Say(u"no HII database");
  }
  const EFI_HII_DATABASE_NOTIFY notifications[] = {OnPackage, OnPackageToo};
  for (size_t i = 0; i < 2; ++i) {
    Said(u"RegisterPackageNotify",
         database->RegisterPackageNotify(database, kStringPackage, nullptr, notifications[i],
                                         EFI_HII_DATABASE_NOTIFY_NEW_PACK, &package_watches[i]));
  }
  // The database reads these bytes as a package list, so no padding may slip in between the
  // members.
  struct [[gnu::packed]] {
    // The length covers the entire structure, including the end package.
    EFI_HII_PACKAGE_LIST_HEADER header{kGroup, sizeof *this};
    // A string package for English without strings.
    uint32_t strings = 53 | uint32_t{kStringPackage} << 24;
    // Counted from the start of the string package: 4 bytes of package header, 4 and 4 for these
    // two fields, 32 for the window, 2 for the language name and 6 for "en-US" make 52. The end
    // block sits there, and brings the package to 53 bytes.
    uint32_t header_size = 52;
    uint32_t string_info_offset = 52;
    char16_t language_window[16] = {};
    uint16_t language_name = 0;
    char language[6] = "en-US";
    uint8_t last_block = 0;
    // A package header holds the length in its low 24 bits and the type in the top 8, so this is
    // 0xDF000004.
    uint32_t end = 4 | uint32_t{kEndPackage} << 24;
  } list;
  EFI_HII_HANDLE handle = nullptr;
  // The second round meets the list of notifications as the callbacks of the first round left it.
  for (int i = 0; i < 2; ++i) {
    Said(u"NewPackageList", database->NewPackageList(database, &list, nullptr, &handle));
    database->RemovePackageList(database, handle);
  }
}

// Key notifications, which the keyboard calls while it walks their list.

constexpr size_t kSecondsForKeys = 10;
EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* keyboard = nullptr;
// Also tells OnKey whether its change is still to be made: it is nulled with the change, and later
// presses are just logged.
void* key_registration = nullptr;
bool unregister_key = false;

EFI_STATUS EFIAPI IgnoreKey(EFI_KEY_DATA*) { return EFI_SUCCESS; }

EFI_STATUS EFIAPI OnKey(EFI_KEY_DATA*) {
  Say(u"a key notification runs");
  if (!key_registration) return EFI_SUCCESS;
  if (unregister_key) {
    Said(u"it unregisters itself",
         keyboard->UnregisterKeyNotify(keyboard, std::exchange(key_registration, nullptr)));
    return EFI_SUCCESS;
  }
  // Another key than the one being handled, so the same press does not match the new registration.
  constexpr EFI_KEY_DATA kOther = {{SCAN_NULL, u'q'}, {}};
  void* other = nullptr;
  Said(u"it registers another", keyboard->RegisterKeyNotify(keyboard, &kOther, IgnoreKey, &other));
  key_registration = nullptr;
  return EFI_SUCCESS;
}

void ChangeKeyNotificationsInOne(bool unregister) {
  unregister_key = unregister;
  if (gBS->HandleProtocol(gST->ConsoleInHandle, &EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL::kGuid,
                          reinterpret_cast<void**>(&keyboard))) {
    return Say(u"no keyboard");
  }
  constexpr EFI_KEY_DATA kKey = {{SCAN_NULL, u'p'}, {}};
  Said(u"RegisterKeyNotify", keyboard->RegisterKeyNotify(keyboard, &kKey, OnKey, &key_registration));
  Say(u"press p");
  // 100 stalls of 100,000 microseconds give ten seconds for the press. Nothing here reads the key;
  // OnKey has to be called by the keyboard's driver meanwhile.
  for (size_t tenths = 0; tenths < kSecondsForKeys * 10; ++tenths) gBS->Stall(kOneSecond / 10);
}

// Task priorities: each service called above the priority that the standard allows for it.

void AboveItsPriority(const std::string& service, EFI_TPL tpl) {
  const std::u16string name = uefi::ToUcs2(service) + u" at " + Hex(tpl);
  // Logged before the priority is raised, so that the log names the service even if the call does
  // not return.
  Say(name + u" starts");
  const EFI_TPL old = gBS->RaiseTPL(tpl);
  EFI_STATUS status = EFI_SUCCESS;
  void* pointer = nullptr;
  if (service == "AllocatePool") {
    status = gBS->AllocatePool(EfiBootServicesData, kSmallBlock, &pointer);
  } else if (service == "CreateEvent") {
    EFI_EVENT event = nullptr;
    status = gBS->CreateEvent(0, 0, nullptr, nullptr, &event);
  } else if (service == "LocateProtocol") {
    status = gBS->LocateProtocol(&EFI_BLOCK_IO_PROTOCOL::kGuid, nullptr, &pointer);
  } else if (service == "InstallProtocolInterface") {
    EFI_HANDLE handle = nullptr;
    status = gBS->InstallProtocolInterface(&handle, &kToy, EFI_NATIVE_INTERFACE, &toy_interface);
  } else if (service == "GetVariable") {
    // The variable exists, since its value chose this trial, and 64 bytes are ample for
    // "GetVariable@16".
    uint8_t name[64];
    size_t size = sizeof name;
    status = gRT->GetVariable(u"Trial", &kVendor, nullptr, &size, name);
  } else if (service == "SetVariable") {
    const uint8_t byte = 1;
    // Without the non-volatile attribute the mark does not outlast a reset.
    status = gRT->SetVariable(u"TrialMark", &kVendor, EFI_VARIABLE_BOOTSERVICE_ACCESS, sizeof byte, &byte);
  } else if (service == "WaitForEvent") {
    // WaitForEvent is meant for TPL_APPLICATION, and nothing signals this event, so at a higher
    // priority the call either returns an error or does not come back.
    EFI_EVENT event = CreateEvent(0, 0, nullptr, nullptr);
    size_t index = 0;
    status = gBS->WaitForEvent(1, &event, &index);
  }
  // The old priority is back before the result is logged, so logging is not part of what is tried.
  gBS->RestoreTPL(old);
  Said(name, status);
}

// Notifications that stall or wait.

size_t ticks = 0;

void EFIAPI CountTick(EFI_EVENT, void*) { ++ticks; }

void EFIAPI StallInside(EFI_EVENT, void*) {
  // The counter runs on from earlier ticks, so the difference gives those that came during the
  // stall.
  const size_t before = ticks;
  Said(u"Stall inside a notification", gBS->Stall(kOneSecond));
  Say(u"ticks of a TPL_NOTIFY timer meanwhile: " + Hex(ticks - before));
}

void EFIAPI WaitInside(EFI_EVENT, void*) {
  EFI_EVENT event = CreateEvent(0, 0, nullptr, nullptr);
  size_t index = 0;
  Said(u"WaitForEvent inside a notification", gBS->WaitForEvent(1, &event, &index));
  // CheckEvent does not block, and its result stands beside that of the wait for the same
  // unsignalled event.
  Said(u"CheckEvent inside a notification", gBS->CheckEvent(event));
}

// A timer at TPL_NOTIFY ticks meanwhile, as the keyboard's and the USB stack's do.
void InNotification(EFI_EVENT_NOTIFY notify, EFI_TPL tpl = TPL_CALLBACK) {
  EFI_EVENT tick = CreateEvent(EVT_TIMER | EVT_NOTIFY_SIGNAL, TPL_NOTIFY, CountTick, nullptr);
  // The period is in units of 100 ns, so 100,000 is 10 ms and a second brings about 100 ticks,
  // logged as 64 in hexadecimal. A notification that itself runs at TPL_NOTIFY holds them back
  // until it returns.
  gBS->SetTimer(tick, TimerPeriodic, 100'000);
  EFI_EVENT event = CreateEvent(EVT_TIMER | EVT_NOTIFY_SIGNAL, tpl, notify, nullptr);
  // A relative time of 0 makes the event due at the next timer tick, so notify is called during
  // the stall below and at the priority given by tpl.
  gBS->SetTimer(event, TimerRelative, 0);
  gBS->Stall(kOneSecond);
  Say(u"after the notification");
  gBS->CloseEvent(tick);
  gBS->CloseEvent(event);
}

// Pool.

void FreedPool(size_t size) {
  uint8_t* block = nullptr;
  Said(u"AllocatePool " + Hex(size),
       gBS->AllocatePool(EfiBootServicesData, size, reinterpret_cast<void**>(&block)));
  // A known pattern: bytes that no longer read 5a after the free were changed by the firmware.
  std::memset(block, 0x5A, size);
  Said(u"FreePool", gBS->FreePool(block));
  Say(u"freed block starts " + Bytes(block, 32));
  // The last 16 bytes, from offset 48 in a block of 64. Size must be at least 32 for the two
  // excerpts to stay within the block.
  Say(u"freed block ends " + Bytes(block + size - 16, 16));
}

void FreedTwice() {
  void* block = nullptr;
  Said(u"AllocatePool", gBS->AllocatePool(EfiBootServicesData, kSmallBlock, &block));
  Said(u"FreePool", gBS->FreePool(block));
  Said(u"FreePool again", gBS->FreePool(block));
  void* other = nullptr;
  // The same size again, to show whether the pool still serves such a request after the second
  // free.
  Said(u"AllocatePool afterwards", gBS->AllocatePool(EfiBootServicesData, kSmallBlock, &other));
}

// Drives.

// The Block I/O of a whole drive with its medium in, and the drive's handle.
std::pair<EFI_HANDLE, EFI_BLOCK_IO_PROTOCOL*> FindBlocks(bool removable) {
  EFI_HANDLE* handles = nullptr;
  size_t count = 0;
  gBS->LocateHandleBuffer(ByProtocol, &EFI_BLOCK_IO_PROTOCOL::kGuid, nullptr, &count, &handles);
  // Stays a pair of nulls if no drive matches, which callers test through the interface pointer.
  std::pair<EFI_HANDLE, EFI_BLOCK_IO_PROTOCOL*> found = {nullptr, nullptr};
  for (size_t i = 0; i < count && !found.first; ++i) {
    EFI_BLOCK_IO_PROTOCOL* blocks = nullptr;
    gBS->HandleProtocol(handles[i], &EFI_BLOCK_IO_PROTOCOL::kGuid, reinterpret_cast<void**>(&blocks));
    // Partitions carry Block I/O as well, and are told apart by LogicalPartition.
    if (blocks && blocks->Media->MediaPresent && !blocks->Media->LogicalPartition &&
        blocks->Media->RemovableMedia == removable) {
      found = {handles[i], blocks};
    }
  }
  // The firmware allocated the array and the caller must free it; the handle in found is a copy
  // and remains usable.
  gBS->FreePool(handles);
  return found;
}

// The USB stick's drivers may not have started yet.
void ConnectEverything() {
  EFI_HANDLE* handles = nullptr;
  size_t count = 0;
  gBS->LocateHandleBuffer(AllHandles, nullptr, nullptr, &count, &handles);
  // The last argument makes the connection recursive, so devices that appear below a controller
  // get their drivers too. Many handles are no controllers, and their statuses are ignored.
  for (size_t i = 0; i < count; ++i) gBS->ConnectController(handles[i], nullptr, nullptr, true);
  gBS->FreePool(handles);
}

void BlockIoAt(bool removable, EFI_TPL tpl) {
  EFI_BLOCK_IO_PROTOCOL* blocks = FindBlocks(removable).second;
  if (!blocks) return Say(u"no drive");
  // Holds one block, so the drive's block size must not exceed 4,096 bytes. Static, to keep the
  // buffer off the stack.
  static uint8_t block[4096];
  Say(u"ReadBlocks starts at " + Hex(tpl));
  const EFI_TPL old = gBS->RaiseTPL(tpl);
  const EFI_STATUS status =
      blocks->ReadBlocks(blocks, blocks->Media->MediaId, 0, blocks->Media->BlockSize, block);
  gBS->RestoreTPL(old);
  Said(u"ReadBlocks at " + Hex(tpl), status);
}

void FileIoAt(EFI_TPL tpl) {
  EFI_HANDLE* handles = nullptr;
  size_t count = 0;
  gBS->LocateHandleBuffer(ByProtocol, &EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::kGuid, nullptr, &count, &handles);
  Say(u"file systems: " + Hex(count));
  for (size_t i = 0; i < count; ++i) {
    EFI_SIMPLE_FILE_SYSTEM_PROTOCOL* volume = nullptr;
    gBS->HandleProtocol(handles[i], &EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::kGuid,
                        reinterpret_cast<void**>(&volume));
    Say(u"OpenVolume starts at " + Hex(tpl));
    // Opening the volume, reading and closing all happen at the raised priority; the two statuses
    // are kept and logged after it is lowered.
    const EFI_TPL old = gBS->RaiseTPL(tpl);
    EFI_FILE_PROTOCOL* root = nullptr;
    const EFI_STATUS opened = volume->OpenVolume(volume, &root);
    // Remains if the volume does not open. A volume without trial.txt can give the same status, so
    // the OpenVolume line is needed to tell the two apart.
    EFI_STATUS read = EFI_NOT_FOUND;
    if (opened == EFI_SUCCESS) {
      EFI_FILE_PROTOCOL* file = nullptr;
      read = root->Open(root, &file, const_cast<char16_t*>(u"trial.txt"), EFI_FILE_MODE_READ, 0);
      if (read == EFI_SUCCESS) {
        static uint8_t content[64];
        size_t size = sizeof content;
        read = file->Read(file, &size, content);
        file->Close(file);
      }
      root->Close(root);
    }
    gBS->RestoreTPL(old);
    Said(u"OpenVolume at " + Hex(tpl), opened);
    Said(u"a file's Read at " + Hex(tpl), read);
  }
  gBS->FreePool(handles);
}

// Keeps the stick's Block I/O, waits for the stick to be pulled, and calls through what it kept.
void PulledStick() {
  // Both are kept across the removal: the handle to notice it, the interface to call through
  // afterwards.
  const auto [handle, blocks] = FindBlocks(true);
  if (!blocks) return Say(u"no stick");
  static uint8_t block[4096];
  Said(u"ReadBlocks before",
       blocks->ReadBlocks(blocks, blocks->Media->MediaId, 0, blocks->Media->BlockSize, block));
  Say(u"pull the stick");
  void* still = blocks;
  // Up to 600 looks, a tenth of a second apart, ending early once the handle no longer gives a
  // Block I/O.
  for (size_t tenths = 0; tenths < kSecondsToPull * 10 && still; ++tenths) {
    gBS->Stall(kOneSecond / 10);
    if (gBS->HandleProtocol(handle, &EFI_BLOCK_IO_PROTOCOL::kGuid, &still) != EFI_SUCCESS) still = nullptr;
  }
  if (still) return Say(u"the stick's handle stayed");
  Say(u"the stick's handle has gone");
  // Logged before the call below, which may not return, to show what the memory of the interface
  // holds by then.
  Say(u"kept interface's first bytes " + Bytes(blocks, 16));
  Said(u"ReadBlocks through the kept interface",
       blocks->ReadBlocks(blocks, blocks->Media->MediaId, 0, blocks->Media->BlockSize, block));
}

void Run(EFI_HANDLE image, const std::string& trial) {
  if (trial == "close-in-own-notify") return CloseInOwnNotify();
  if (trial == "close-group-member") return CloseGroupMember();
  if (trial == "close-wait-event-in-check") return CloseWaitEventInCheck();
  if (trial == "close-wait-event-in-wait") return CloseWaitEventInWait();
  if (trial == "close-protocol-notify-in-notify") return CloseProtocolNotifyInNotify();
  if (trial == "uninstall-in-protocol-notify") return UninstallInProtocolNotify();
  if (trial == "uninstall-in-call-through") return UninstallInCallThrough(image, false);
  if (trial == "reinstall-in-call-through") return UninstallInCallThrough(image, true);
  if (trial == "unregister-self-in-package-notify") return ChangePackageNotificationsInOne(false);
  if (trial == "unregister-other-in-package-notify") return ChangePackageNotificationsInOne(true);
  if (trial == "register-in-package-notify") return ChangePackageNotificationsInOne(false, true);
  // The comma operator runs ConnectEverything first, so that devices whose drivers had not started
  // can be found by the trial.
  if (trial == "register-in-key-notify") return ConnectEverything(), ChangeKeyNotificationsInOne(false);
  if (trial == "unregister-self-in-key-notify") return ConnectEverything(), ChangeKeyNotificationsInOne(true);
  if (trial == "stale-handle") return StaleHandle();
  if (trial == "stall-in-notify") return InNotification(StallInside);
  if (trial == "stall-in-notify@16") return InNotification(StallInside, TPL_NOTIFY);
  if (trial == "wait-in-notify") return InNotification(WaitInside);
  if (trial == "freed-pool") return FreedPool(kSmallBlock), FreedPool(kLargeBlock);
  if (trial == "freed-twice") return FreedTwice();
  if (trial == "pulled-stick") return ConnectEverything(), PulledStick();
  // The names carry the priority in decimal, 8, 16 or 31, while the log prints it in hexadecimal:
  // "GetVariable@16" is logged as "GetVariable at 10".
  for (const char* service : {"AllocatePool", "CreateEvent", "LocateProtocol", "InstallProtocolInterface",
                              "GetVariable", "SetVariable", "WaitForEvent"}) {
    for (const EFI_TPL tpl : {TPL_CALLBACK, TPL_NOTIFY, TPL_HIGH_LEVEL}) {
      if (trial == std::string(service) + "@" + std::to_string(tpl)) {
        return AboveItsPriority(service, tpl);
      }
    }
  }
  // The drive and file trials stop at TPL_NOTIFY; a name ending in "@31" matches none of them.
  for (const EFI_TPL tpl : {TPL_CALLBACK, TPL_NOTIFY}) {
    if (trial == "usb-blocks@" + std::to_string(tpl)) return ConnectEverything(), BlockIoAt(true, tpl);
    if (trial == "sata-blocks@" + std::to_string(tpl)) return ConnectEverything(), BlockIoAt(false, tpl);
    if (trial == "files@" + std::to_string(tpl)) return ConnectEverything(), FileIoAt(tpl);
  }
  Say(u"no such trial");
}

}  // namespace

extern "C" EFI_STATUS EFIAPI ImageMain(EFI_HANDLE image, EFI_SYSTEM_TABLE* system_table) {
  uefi::Attach(system_table);
  const auto name = uefi::ReadVariable(u"Trial", kVendor);
  // The bytes are taken as they are, so the variable must hold the bare name: a terminating zero
  // would become part of the string and match no trial. An absent variable gives an empty name.
  const std::string trial = name ? std::string(name->begin(), name->end()) : "";
  Say(u"trial " + uefi::ToUcs2(trial));
  Run(image, trial);
  // Also logged after an unknown name, so this line alone does not prove that a trial ran.
  Say(u"done");
  return EFI_SUCCESS;
}
