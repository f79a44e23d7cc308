// The fake firmware refuses, as a failure that names the rule, what the stock firmware cannot survive or the
// standard forbids.
#include <gtest/gtest-spi.h>

#include "tests/fake_firmware/drive.h"
#include "tests/support/firmware_test.h"
#include "uefi/event.h"
#include "uefi/file.h"
#include "uefi/handles.h"
#include "uefi/protocols/hii_config_access.h"
#include "uefi/variables.h"

namespace {

using Rules = FirmwareTest;

constexpr EFI_GUID kToy = "5E92B7D4-0C13-4A68-B5F1-8D27E6A30C49"_guid;

EFI_STATUS EFIAPI IgnoreKey(EFI_KEY_DATA*) { return EFI_SUCCESS; }
EFI_STATUS EFIAPI IgnorePackage(uint8_t, const EFI_GUID*, const EFI_HII_PACKAGE_HEADER*, EFI_HII_HANDLE,
                                size_t) {
  return EFI_SUCCESS;
}

// What a callback does to the list that it was called from, and the list's own words for it.
struct ListChange {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture: they get the firmware as
  // an argument and take their registrations from the globals below.
  void (*change)(fake::Firmware& firmware);
  // Compared as a substring of the reported failure, so it may be shorter than the full message
  // but must match it word for word.
  const char* failure;
};

// The notification signatures carry no context argument, so the test hands its state to the
// callbacks through these globals. Both registrations are written by the register calls, and the
// other two must be set before a notification can run.
void* key_registration = nullptr;
EFI_HANDLE package_registration = nullptr;
const ListChange* list_change = nullptr;
fake::Firmware* changed_firmware = nullptr;

// Runs the change of the current table row while the keyboard is still in the middle of calling
// its notifications. ChangeTheListOnPackage does the same for the HII database.
EFI_STATUS EFIAPI ChangeTheListOnKey(EFI_KEY_DATA*) {
  list_change->change(*changed_firmware);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI ChangeTheListOnPackage(uint8_t, const EFI_GUID*, const EFI_HII_PACKAGE_HEADER*,
                                         EFI_HII_HANDLE, size_t) {
  list_change->change(*changed_firmware);
  return EFI_SUCCESS;
}

// The character u'p' without a scan code or shift state. FailInsideTheWalk queues the same key to
// set off its notification, so the two must be changed together.
constexpr EFI_KEY_DATA kAnyKey = {{SCAN_NULL, u'p'}, {}};

// The start of a name decides which walk the test sets off: "Key" queues a key, "Package" adds
// strings, and NotificationStalls is matched whole and goes with the keys. The names also become
// part of the test names, so they must be unique and made of letters, digits or underscores.
const ListChange kListChanges[] = {
    {"KeyNotificationUnregistersItself",
     [](fake::Firmware& firmware) {
       // The token belongs to ChangeTheListOnKey, the function that is running at this moment, so
       // the entry being removed is the one the walk stands on.
       firmware.keyboard.UnregisterKeyNotify(&firmware.keyboard, key_registration);
     },
     "UnregisterKeyNotify from inside a key notification, while the keyboard walks their list"},
    {"KeyNotificationRegistersAnother",
     [](fake::Firmware& firmware) {
       void* other = nullptr;
       firmware.keyboard.RegisterKeyNotify(&firmware.keyboard, &kAnyKey, IgnoreKey, &other);
     },
     "RegisterKeyNotify from inside a key notification"},
    {"PackageNotificationUnregistersItself",
     [](fake::Firmware& firmware) {
       firmware.hii.UnregisterPackageNotify(&firmware.hii, package_registration);
     },
     "UnregisterPackageNotify from inside a package notification, while the HII database walks their list"},
    {"PackageNotificationRegistersAnother",
     [](fake::Firmware& firmware) {
       EFI_HANDLE other = nullptr;
       firmware.hii.RegisterPackageNotify(&firmware.hii, EFI_HII_PACKAGE_STRINGS, nullptr, IgnorePackage,
                                          EFI_HII_DATABASE_NOTIFY_NEW_PACK, &other);
     },
     "RegisterPackageNotify from inside a package notification"},
    {"NotificationStalls", [](fake::Firmware&) { gBS->Stall(10); },
     "Stall inside a callback that another driver calls from its list"},
};

class ListChanges : public FirmwareTest, public testing::WithParamInterface<ListChange> {};

// The stock keyboard and HII database crash when a notification unregisters itself while they walk the list.
TEST_P(ListChanges, FailInsideTheWalk) {
  // Both globals are set before anything is registered, since a notification dereferences them
  // without a check.
  list_change = &GetParam();
  changed_firmware = &firmware;
  auto* keyboard = static_cast<EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL*>(&firmware.keyboard);
  ASSERT_EQ(keyboard->RegisterKeyNotify(keyboard, &kAnyKey, ChangeTheListOnKey, &key_registration),
            EFI_SUCCESS);
  ASSERT_EQ(firmware.hii.RegisterPackageNotify(&firmware.hii, EFI_HII_PACKAGE_STRINGS, nullptr,
                                               ChangeTheListOnPackage, EFI_HII_DATABASE_NOTIFY_NEW_PACK,
                                               &package_registration),
            EFI_SUCCESS);
  const std::string name = GetParam().name;
  // The macro accepts exactly one nonfatal failure. Both notifications are registered in every run
  // and both would apply the same change, so the block sets off just one of the two walks; with
  // both, a second failure could be counted.
  EXPECT_NONFATAL_FAILURE(
      {
        if (name.starts_with("Key") || name == "NotificationStalls") {
          firmware.keyboard.Queue(Key(u'p'));
          Wait(10ms);
        }
        if (name.starts_with("Package")) firmware.hii.AddStrings({{1, u"one"}});
      },
      GetParam().failure);
}

// Takes the suffix of each test from its row, as in
// Rules/ListChanges.FailInsideTheWalk/NotificationStalls, so a failing row can be found by name.
INSTANTIATE_TEST_SUITE_P(Rules, ListChanges, testing::ValuesIn(kListChanges),
                         [](const auto& info) { return info.param.name; });

// Closes the event it is notified for. Whether that is allowed depends on the event's type: an
// EVT_NOTIFY_WAIT event is still being polled by its caller at that moment, while an
// EVT_NOTIFY_SIGNAL event is already done with.
void EFIAPI CloseOwnEvent(EFI_EVENT event, void*) { gBS->CloseEvent(event); }

// The stock firmware reads the event that the notify function closed, and answers that it was signalled.
TEST_F(Rules, AWaitEventClosedByItsNotifyFunctionWhileItIsPolledFails) {
  for (const bool waits : {false, true}) {
    EFI_EVENT event = nullptr;
    // The notify function of an EVT_NOTIFY_WAIT event runs when someone checks or waits for the
    // event while it is not signalled, so no SignalEvent is needed here. Each pass needs a new
    // event because the notify function closes it.
    gBS->CreateEvent(EVT_NOTIFY_WAIT, TPL_NOTIFY, CloseOwnEvent, nullptr, &event);
    size_t index = 0;
    EXPECT_NONFATAL_FAILURE(waits ? gBS->WaitForEvent(1, &event, &index) : gBS->CheckEvent(event),
                            "CloseEvent of an event from inside its notify function, while CheckEvent or "
                            "WaitForEvent runs it");
  }
  // Closing a signalled event from its notify function is no fault, there or on the stock firmware.
  EFI_EVENT event = nullptr;
  gBS->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, CloseOwnEvent, nullptr, &event);
  // The event's priority lies above that of the test body, so the notify function has run and
  // closed the event before SignalEvent returns.
  gBS->SignalEvent(event);
  EXPECT_FALSE(firmware.events.IsOpen(event));
}

// A driver's Config Access whose RouteConfig takes itself away. The stock firmware's core calls on through a
// driver binding that its Supported took away in the same way.
struct SelfRemovingAccess : EFI_HII_CONFIG_ACCESS_PROTOCOL {
  EFI_HANDLE handle = nullptr;
  // Chooses what RemoveItself does: null uninstalls the interface, anything else reinstalls with
  // this pointer as the new interface.
  void* replacement = nullptr;
};

// RemoveItself works on this global and ignores the protocol pointer it is called with, so
// RouteThrough has to be given this same object as its driver.
SelfRemovingAccess access;
EFI_HII_CONFIG_ACCESS_PROTOCOL other_access;

// Runs as the RouteConfig of the interface that it takes away, so the routing protocol's call
// through that interface is still under way. The status of the removal is passed back as the
// driver's answer.
EFI_STATUS EFIAPI RemoveItself(EFI_HII_CONFIG_ACCESS_PROTOCOL*, const char16_t*, const char16_t**) {
  if (!access.replacement) return gBS->UninstallProtocolInterface(access.handle, &access.kGuid, &access);
  return gBS->ReinstallProtocolInterface(access.handle, &access.kGuid, &access, access.replacement);
}

// Publishes the driver on a new handle with the given path, then routes a configuration header
// built from the same path and handle, which leads the routing protocol to RemoveItself. Returns
// the status that the routing protocol gives.
EFI_STATUS RouteThrough(fake::Firmware& firmware, SelfRemovingAccess& driver, const EFI_GUID& path,
                        void* replacement) {
  // Replaces the whole record, so the handle and replacement of an earlier call are back to null.
  // The two assignments of those members must therefore come after it, and the driver must be
  // complete before RouteConfig is called.
  driver = {{.RouteConfig = RemoveItself}};
  driver.replacement = replacement;
  driver.handle = firmware.handles.AddPath(fake::VendorPath(path));
  firmware.handles.Add<EFI_HII_CONFIG_ACCESS_PROTOCOL>(&driver, driver.handle);
  auto* routing = &firmware.routing;
  const char16_t* progress = nullptr;
  return routing->RouteConfig(routing, fake::ConfigHeader(path, u"V", driver.handle).c_str(), &progress);
}

TEST_F(Rules, AnInterfaceTakenAwayInsideACallThroughItFails) {
  // Each call uses a path of its own, so a handle left over from an earlier call does not match
  // the header of a later one. A null replacement takes the uninstall branch here, and the two
  // calls after it take the reinstall branch.
  EXPECT_NONFATAL_FAILURE(
      RouteThrough(firmware, access, "5E92B7D4-0C13-4A68-B5F1-000000000001"_guid, nullptr),
      "UninstallProtocolInterface of an interface while a call through it is under way");
  EXPECT_NONFATAL_FAILURE(
      RouteThrough(firmware, access, "5E92B7D4-0C13-4A68-B5F1-000000000002"_guid, &other_access),
      "ReinstallProtocolInterface of an interface while a call through it is under way");
  // The same interface again is no change.
  EXPECT_EQ(RouteThrough(firmware, access, "5E92B7D4-0C13-4A68-B5F1-000000000003"_guid, &access),
            EFI_SUCCESS);
}

// A stick's Block I/O, kept and called after the stick was pulled, crashes the stock firmware.
TEST_F(Rules, AnInterfaceOfADeviceThatWentAwayFailsWhenItIsCalled) {
  fake::Drive stick(fake::PartitionPath(fake::UsbPath(1)));
  // This pointer is kept across Unplug. The read before it succeeds with the same arguments, so
  // the failure afterwards comes from the removal and not from the request.
  auto* blocks = uefi::Get<EFI_BLOCK_IO_PROTOCOL>(stick.handle());
  ByteVector block(blocks->Media->BlockSize);
  EXPECT_EQ(blocks->ReadBlocks(blocks, 1, 0, block.size(), block.data()), EFI_SUCCESS);
  stick.Unplug();
  EXPECT_NONFATAL_FAILURE(blocks->ReadBlocks(blocks, 1, 0, block.size(), block.data()),
                          "a call through a protocol interface after it was uninstalled");

  // A keyboard plugged in again is the same interface, and may be called again.
  auto* keys = gST->ConIn;
  firmware.keyboard.Unplug();
  firmware.keyboard.Plug();
  EFI_INPUT_KEY key;
  // No key was queued, so EFI_NOT_READY is the ordinary answer and shows that the call got through
  // to the keyboard.
  EXPECT_EQ(keys->ReadKeyStroke(keys, &key), EFI_NOT_READY);
}

// The standard's limits. The stock firmware's release build does not check them: every call of this kind that
// was tried there succeeded, file and block I/O at TPL_NOTIFY included.
TEST_F(Rules, ServicesAboveTheirTaskPriorityFail) {
  // Everything that the table needs is opened or allocated here, at the test's own low priority.
  // Most of these calls are themselves among those refused further down, so they could not be made
  // once the priority is raised.
  fake::Drive stick(fake::PartitionPath(fake::UsbPath(1)));
  stick.AddFile(u"a", ByteVector{1});
  auto* blocks = uefi::Get<EFI_BLOCK_IO_PROTOCOL>(stick.handle());
  auto* volume = uefi::Get<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(stick.handle());
  // Owns the file that the raw pointer below refers to, so it has to stay in scope for as long as
  // the table is used.
  const uefi::File open = uefi::File::Root(stick.handle()).Open(u"a");
  EFI_FILE_PROTOCOL* file = open.get();
  EFI_FILE_PROTOCOL* root = nullptr;
  volume->OpenVolume(volume, &root);
  ByteVector bytes(blocks->Media->BlockSize);
  void* pool = firmware.pool.Allocate(8);
  uint64_t pages = 0;
  gBS->AllocatePages(AllocateAnyPages, EfiBootServicesData, 1, &pages);
  EFI_EVENT event = nullptr;
  gBS->CreateEvent(0, TPL_CALLBACK, nullptr, nullptr, &event);
  EFI_EVENT watch = nullptr;
  // An EVT_NOTIFY_SIGNAL event cannot be created without a notify function, so it borrows
  // CloseOwnEvent. Only the registration case uses the event.
  gBS->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, CloseOwnEvent, nullptr, &watch);
  std::vector<void*> allocated;
  int interface = 0;
  // Each row raises the priority to a level above the limit of its service. The standard allows
  // memory, event and protocol services up to TPL_NOTIFY (16), so they are tried at TPL_HIGH_LEVEL
  // (31); variables and file or block I/O stop at TPL_CALLBACK (8), so they are tried at 16;
  // WaitForEvent works at TPL_APPLICATION (4) alone, so 8 is enough.
  const struct {
    const char* failure;
    EFI_TPL tpl;
    std::function<void()> call;
  } cases[] = {
      {"memory allocation at task priority 31", TPL_HIGH_LEVEL,
       [&] { gBS->AllocatePool(EfiBootServicesData, 8, &allocated.emplace_back()); }},
      {"FreePool at task priority 31", TPL_HIGH_LEVEL, [&] { gBS->FreePool(pool); }},
      {"FreePages at task priority 31", TPL_HIGH_LEVEL, [&] { gBS->FreePages(pages, 1); }},
      {"CheckEvent at task priority 31", TPL_HIGH_LEVEL, [&] { gBS->CheckEvent(event); }},
      {"CloseEvent at task priority 31", TPL_HIGH_LEVEL, [&] { gBS->CloseEvent(event); }},
      {"CreateEvent at task priority 31", TPL_HIGH_LEVEL,
       [] {
         EFI_EVENT created = nullptr;
         gBS->CreateEvent(0, TPL_CALLBACK, nullptr, nullptr, &created);
       }},
      {"InstallProtocolInterface at task priority 31", TPL_HIGH_LEVEL,
       [&] {
         // A null handle asks for a new one to be created, so the call is valid apart from its
         // priority.
         EFI_HANDLE handle = nullptr;
         gBS->InstallProtocolInterface(&handle, &kToy, EFI_NATIVE_INTERFACE, &interface);
       }},
      {"LocateProtocol at task priority 31", TPL_HIGH_LEVEL, [] { uefi::Locate<EFI_BLOCK_IO_PROTOCOL>(); }},
      {"RegisterProtocolNotify at task priority 31", TPL_HIGH_LEVEL,
       [&] {
         void* registration = nullptr;
         gBS->RegisterProtocolNotify(&kToy, watch, &registration);
       }},
      {"ConnectController at task priority 16", TPL_NOTIFY,
       [&] { gBS->ConnectController(stick.handle(), nullptr, nullptr, true); }},
      {"GetVariable at task priority 16", TPL_NOTIFY, [] { uefi::ReadVariable(u"V", kToy); }},
      {"SetVariable at task priority 16", TPL_NOTIFY,
       [] { uefi::WriteVariable(u"V", kToy, uefi::kVolatile, {}); }},
      {"reading a drive at task priority 16", TPL_NOTIFY,
       [&] { blocks->ReadBlocks(blocks, 1, 0, bytes.size(), bytes.data()); }},
      {"OpenVolume at task priority 16", TPL_NOTIFY,
       [&] {
         EFI_FILE_PROTOCOL* other = nullptr;
         volume->OpenVolume(volume, &other);
       }},
      {"file I/O at task priority 16", TPL_NOTIFY,
       [&] {
         uint64_t position = 0;
         file->GetPosition(file, &position);
       }},
      {"closing a file at task priority 16", TPL_NOTIFY, [&] { root->Close(root); }},
      {"WaitForEvent at task priority 8", TPL_CALLBACK,
       [&] {
         size_t index = 0;
         gBS->WaitForEvent(1, &event, &index);
       }},
  };
  for (const auto& [failure, tpl, call] : cases) {
    SCOPED_TRACE(failure);
    // Made anew in each pass and undone at its end, so no case runs at the level of the one
    // before. The macro also fails if a call breaks two rules at once, as it accepts a single
    // failure.
    const uefi::RaisedTpl raised(tpl);
    EXPECT_NONFATAL_FAILURE(call(), failure);
  }
}

// A stall at TPL_CALLBACK leaves the stock firmware's keyboard and devices going, as their timers run at
// TPL_NOTIFY; at TPL_NOTIFY they stop. A wait inside any notification is refused.
TEST_F(Rules, NotificationsThatStallAtTplNotifyOrWaitFail) {
  const struct {
    EFI_TPL tpl;
    bool waits;
    const char* failure;
  } cases[] = {
      {TPL_NOTIFY, false, "Stall inside a notification at task priority 16"},
      {TPL_CALLBACK, true, "WaitForEvent at task priority 8, inside a notification"},
      {TPL_NOTIFY, true, "WaitForEvent at task priority 16, inside a notification"},
  };
  for (const auto& [tpl, waits, failure] : cases) {
    SCOPED_TRACE(failure);
    // The function runs at the row's priority, which is above that of the test body, so Signal
    // returns after the notification has finished and its failure falls inside the macro below.
    uefi::Event event = uefi::Event::Plain(
        [waits] {
          if (!waits) {
            gBS->Stall(10);
            return;
          }
          // Nothing signals this event, so the wait can end only by being refused.
          uefi::Event never = uefi::Event::Plain({});
          EFI_EVENT handle = never.get();
          size_t index = 0;
          gBS->WaitForEvent(1, &handle, &index);
        },
        tpl);
    EXPECT_NONFATAL_FAILURE(event.Signal(), failure);
  }
  // No macro surrounds this one: at the default priority of Plain the stall has to pass, and a
  // failure reported here would fail the test.
  uefi::Event stalls = uefi::Event::Plain([] { gBS->Stall(10); });
  stalls.Signal();
}

// The stock firmware fills freed pool with 0xAF and refuses a second free with EFI_INVALID_PARAMETER; by then
// the block may be another's.
TEST_F(Rules, PoolFreedTwiceOrUsedAfterItWasFreedFails) {
  void* block = firmware.pool.Allocate(8);
  gBS->FreePool(block);
  // The inner check tests the returned status. A wrong status would add a second failure next to
  // the expected one, and the outer macro would then fail as well.
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(gBS->FreePool(block), EFI_INVALID_PARAMETER),
                          "FreePool of a pool block that was freed already");
  // An address on the stack, which the pool did not hand out. This is told apart from a block that
  // was freed before, so the message differs.
  int not_pool = 0;
  EXPECT_NONFATAL_FAILURE(gBS->FreePool(&not_pool), "FreePool of memory that is not a live pool block");
  // The block runs in a child process, which AddressSanitizer ends at the read, so the test needs
  // a build with that sanitizer. The volatile access keeps the compiler from dropping a read whose
  // result is not used.
  EXPECT_DEATH(
      {
        auto* freed = static_cast<volatile uint8_t*>(firmware.pool.Allocate(8));
        gBS->FreePool(const_cast<uint8_t*>(freed));
        [[maybe_unused]] const uint8_t byte = freed[0];
      },
      "heap-use-after-free");
}

}  // namespace
