/*
 * Calls boot and runtime services of the fake firmware and compares their answers with the
 * standard: misuse, protocol notifications, variable attributes, and loading an application from a
 * firmware volume. The steps within a test build on each other, as each one leaves the state that
 * the next one checks.
 */
#include <gtest/gtest-spi.h>

#include "tests/support/firmware_test.h"
#include "uefi/firmware_volume.h"
#include "uefi/handles.h"

namespace {

using Services = FirmwareTest;

constexpr EFI_GUID kFirst = "11111111-2222-3333-4444-555555555555"_guid;
constexpr EFI_GUID kSecond = "AAAAAAAA-2222-3333-4444-555555555555"_guid;

TEST_F(Services, MisuseFailsTheTest) {
  void* memory = firmware.pool.Allocate(8);
  gBS->FreePool(memory);
  EXPECT_NONFATAL_FAILURE(gBS->FreePool(memory), "FreePool");

  // This handle has one interface. Removing it removes the handle too, so the lookup below meets a
  // handle that no longer exists.
  const EFI_HANDLE handle = firmware.handles.Add(kFirst, nullptr);
  gBS->UninstallProtocolInterface(handle, &kFirst, nullptr);
  EXPECT_NONFATAL_FAILURE(gBS->HandleProtocol(handle, &kFirst, &memory), "stale");

  EFI_EVENT closed = nullptr;
  gBS->CreateEvent(0, TPL_CALLBACK, nullptr, nullptr, &closed);
  gBS->CloseEvent(closed);
  EXPECT_NONFATAL_FAILURE(gBS->SignalEvent(closed), "closed");

  // Stays raised until the end of the test, so checks that need a low priority must come before
  // it.
  const uefi::RaisedTpl raised(TPL_NOTIFY);
  EXPECT_NONFATAL_FAILURE(uefi::DeleteVariable(u"Any", kFirst), "task priority 16");
}

TEST_F(Services, WatcherSeesEverythingThatWasInstalledTogether) {
  int interface = 0;
  bool saw_second = false;
  // The callback runs on the arrival of kFirst but looks for kSecond, which is there only if
  // notifications wait until the whole group is installed.
  auto watch = uefi::Event::OnProtocol(kFirst, [&] { saw_second = uefi::IsInstalled(kSecond); });
  EFI_HANDLE handle = nullptr;
  // The list holds pairs of GUID and interface: the first null is the interface of kSecond, the
  // second one ends the list.
  ASSERT_EQ(gBS->InstallMultipleProtocolInterfaces(&handle, &kFirst, &interface, &kSecond, nullptr, nullptr),
            EFI_SUCCESS);
  EXPECT_TRUE(saw_second);

  void* found = nullptr;
  EXPECT_EQ(gBS->LocateProtocol(&kFirst, watch.registration(), &found), EFI_SUCCESS);
  EXPECT_EQ(found, &interface);
  // A registration yields each new handle once, so the same lookup finds nothing the second time.
  EXPECT_EQ(gBS->LocateProtocol(&kFirst, watch.registration(), &found), EFI_NOT_FOUND);
}

TEST_F(Services, VariableKeepsItsAttributesUntilItIsDeleted) {
  const ByteVector data = {1, 2};
  // Runtime access without boot service access is not a valid combination.
  EXPECT_EQ(uefi::WriteVariable(u"V", kFirst, EFI_VARIABLE_RUNTIME_ACCESS, data), EFI_INVALID_PARAMETER);
  EXPECT_EQ(uefi::WriteVariable(u"V", kFirst, uefi::kPersistent, data), EFI_SUCCESS);
  EXPECT_EQ(uefi::WriteVariable(u"V", kFirst, uefi::kVolatile, data), EFI_INVALID_PARAMETER);
  // The append flag describes the write and is not stored, so it does not count as a change of
  // attributes: {1, 2} grows to {1, 2, 1, 2}.
  EXPECT_EQ(uefi::WriteVariable(u"V", kFirst, uefi::kPersistent | EFI_VARIABLE_APPEND_WRITE, data),
            EFI_SUCCESS);
  EXPECT_EQ(firmware.Variable(u"V"), (ByteVector{1, 2, 1, 2}));
  EXPECT_EQ(gRT->SetVariable(u"V", &kFirst, 0, 0, nullptr), EFI_SUCCESS);
  EXPECT_EQ(gRT->SetVariable(u"V", &kFirst, 0, 0, nullptr), EFI_NOT_FOUND);
}

TEST_F(Services, ApplicationInAVolumeIsStartedAndUnloaded) {
  const ByteVector code = {'M', 'Z', 1};
  // A raw section precedes the executable, so the loader has to choose by section type and not
  // take the first one.
  firmware.volume.AddSection(kFirst, EFI_SECTION_RAW, ByteVector{9});
  firmware.volume.AddSection(kFirst, EFI_SECTION_PE32, code);
  // The fake finds the program by its bytes, which must equal those of the PE32 section.
  firmware.images.Add({.content = code, .main = [](EFI_HANDLE) { return EFI_ABORTED; }});

  EFI_HANDLE loaded = nullptr;
  EXPECT_EQ(gBS->LoadImage(false, image, firmware.volume.PathOf(kSecond).get(), nullptr, 0, &loaded),
            EFI_NOT_FOUND);
  ASSERT_EQ(gBS->LoadImage(false, image, firmware.volume.PathOf(kFirst).get(), nullptr, 0, &loaded),
            EFI_SUCCESS);
  EXPECT_EQ(uefi::Get<EFI_LOADED_IMAGE_PROTOCOL>(loaded)->DeviceHandle, firmware.volume.handle());
  EXPECT_EQ(gBS->StartImage(loaded, nullptr, nullptr), EFI_ABORTED);
  // An application is unloaded when it returns, here with EFI_ABORTED, and its handle and pool
  // memory go with it.
  EXPECT_FALSE(firmware.handles.Exists(loaded));
  EXPECT_EQ(firmware.pool.OutstandingBytes(), 0u);
}

}  // namespace
