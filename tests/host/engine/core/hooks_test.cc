#include "engine/core/hooks.h"

#include <gmock/gmock.h>

#include "engine/core/firmware.h"
#include "engine/core/hook_members.h"
#include "tests/support/firmware_test.h"
#include "uefi/platform/sata_bus.h"
#include "uefi/platform/setup_services.h"
#include "uefi/protocols/component_name.h"

namespace engine {
namespace {

using testing::ElementsAre;

std::string trace;
template <char kLetter>
void Trace() {
  trace += kLetter;
}

TEST(Hooks, RunTheirDefaultOnlyWhenTheTableDoesNotListThem) {
  const HookRow table[] = {{HOOK_BEFORE_BOOT, {Trace<'a'>, Trace<'b'>}}, {HOOK_AFTER_LEGACY_BOOT}};
  const HookRow defaults[] = {{HOOK_BEFORE_BOOT, {Trace<'x'>}},
                              {HOOK_AFTER_LEGACY_BOOT, {Trace<'y'>}},
                              {HOOK_LOGO_LEFT, {Trace<'z'>}}};
  for (const auto hook : {HOOK_BEFORE_BOOT, HOOK_AFTER_LEGACY_BOOT, HOOK_LOGO_LEFT, HOOK_INVALID_KEY}) {
    for (const auto member : FindHookRange(hook, table, defaults)) member();
  }
  EXPECT_EQ(trace, "abz");
}

// Installed passwords are compared in this form, so it must never change.
TEST(Hooks, EncodeAPasswordReversiblyAndLeaveAnEmptyOneZero) {
  ByteVector image = {'a', 0, 0, 0, 0x77};
  EncodePassword(image);
  EXPECT_THAT(image, ElementsAre('a' ^ 0x2B, 0x6D, 0x56, 0xDA, 0x77));
  EncodePasswordInPlace(image);
  EXPECT_THAT(image, ElementsAre('a', 0, 0, 0, 0x77));

  ByteVector empty(4);
  EncodePassword(empty);
  EXPECT_EQ(empty, ByteVector(4));
}

TEST(MatchShiftState, TakesBothKeysOfAPairForEither) {
  constexpr uint32_t kValid = 0x80000000, kRightShift = 1, kLeftShift = 2, kLeftControl = 8;
  EXPECT_TRUE(MatchShiftState(kValid, 0));
  EXPECT_TRUE(MatchShiftState(kValid | kLeftShift, kLeftShift | kRightShift));
  EXPECT_FALSE(MatchShiftState(kValid, kLeftShift | kRightShift));
  EXPECT_FALSE(MatchShiftState(kRightShift, kLeftShift));
  EXPECT_FALSE(MatchShiftState(kLeftShift | kLeftControl, kLeftShift | kRightShift));
}

using PlatformServices = FirmwareTest;

std::vector<uint8_t> commanded_ports;
constexpr size_t kEnoughCommands = 20;

EFI_STATUS EFIAPI RecordCommand(SATA_DEVICE* drive, ATA_COMMAND_BLOCK* command) {
  ByteVector expected(49);
  expected[12] = 0x90;
  expected[14] = 6;
  expected[23] = 0xEF;
  EXPECT_EQ(ToVector(BytesOf(*command)), expected);
  commanded_ports.push_back(drive->port);
  // Ends a walk that would otherwise never end.
  if (commanded_ports.size() == kEnoughCommands) drive->link.next = nullptr;
  return EFI_DEVICE_ERROR;
}

TEST_F(PlatformServices, SettingsPreservationGoesOffOnUnlockedDrivesWithAPassword) {
  constexpr struct {
    uint16_t capabilities, features, security;
  } kWords[] = {{6, 0x40, 0x2}, {0xFFFF, 0x40, 0x2}, {6, 0, 0x2},
                {6, 0x40, 0x1}, {6, 0x40, 0x6},      {6, 0x40, 0x3}};
  SATA_DEVICE drives[std::size(kWords)] = {};
  for (uint8_t port = 0; port < std::size(drives); ++port) {
    drives[port].port = port;
    uefi::StoreBytes(drives[port].identify_data, 2 * 76, BytesOf(kWords[port].capabilities));
    uefi::StoreBytes(drives[port].identify_data, 2 * 78, BytesOf(kWords[port].features));
    uefi::StoreBytes(drives[port].identify_data, 2 * 128, BytesOf(kWords[port].security));
    if (port > 0) drives[port - 1].link.next = &drives[port].link;
  }
  SATA_BUS_INTERFACE_PROTOCOL bus = {.devices = &drives[0].link, .NonDataCommand = RecordCommand};
  firmware.handles.Add<SATA_BUS_INTERFACE_PROTOCOL>(&bus);

  DisableSataSettingsPreservation();
  EXPECT_THAT(commanded_ports, ElementsAre(0, 5));
}

// A board may keep its drives in a ring, as UEFI keeps its lists, instead of ending the list.
TEST_F(PlatformServices, SettingsPreservationGoesOffOnceOnEachDriveOfARing) {
  SATA_DEVICE drives[3] = {};
  for (uint8_t port = 0; port < std::size(drives); ++port) {
    drives[port].port = port;
    uefi::StoreBytes(drives[port].identify_data, 2 * 78, BytesOf(uint16_t{0x40}));
    uefi::StoreBytes(drives[port].identify_data, 2 * 128, BytesOf(uint16_t{0x2}));
  }
  for (const size_t first : {0, 1}) {
    for (size_t i = 0; i < std::size(drives); ++i)
      drives[i].link.next = &drives[(i + 1) % std::size(drives)].link;
    commanded_ports.clear();
    SATA_BUS_INTERFACE_PROTOCOL bus = {.devices = &drives[first].link, .NonDataCommand = RecordCommand};
    const EFI_HANDLE handle = firmware.handles.Add<SATA_BUS_INTERFACE_PROTOCOL>(&bus);
    DisableSataSettingsPreservation();
    firmware.handles.RemoveHandle(handle);
    EXPECT_EQ(commanded_ports.size(), std::size(drives));
  }
}

TEST_F(PlatformServices, ResetComesOnlyOnRequest) {
  ResetIfRequested();
  RESET_REQUEST_PROTOCOL request = {false, EfiResetWarm};
  firmware.handles.Add<RESET_REQUEST_PROTOCOL>(&request);
  ResetIfRequested();

  request.requested = true;
  Run(ResetIfRequested);
  EXPECT_EQ(firmware.machine.reset, EfiResetWarm);
  EXPECT_FALSE(request.requested);
}

// A type that the firmware does not know would make it return, and POST would wait for ever.
TEST_F(PlatformServices, AResetRequestOfAnUnknownTypeResetsCold) {
  constexpr uint8_t kUnknownType = EfiResetPlatformSpecific + 1;
  RESET_REQUEST_PROTOCOL request = {true, kUnknownType};
  firmware.handles.Add<RESET_REQUEST_PROTOCOL>(&request);
  Run(ResetIfRequested);
  EXPECT_EQ(firmware.machine.reset, EfiResetCold);
}

EFI_STATUS EFIAPI NameInOldEnglish(EFI_COMPONENT_NAME2_PROTOCOL*, EFI_HANDLE, EFI_HANDLE child,
                                   const char* language, const char16_t** name) {
  *name = child ? u"Port" : u"Controller";
  return std::string(language) == "eng" ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

TEST_F(PlatformServices, ControllerIsNamedByTheDriverThatManagesIt) {
  using Names = EFI_COMPONENT_NAME2_PROTOCOL;
  constexpr EFI_GUID kBusGuid = "11111111-2222-3333-4444-555555555555"_guid;
  Names names = {.GetControllerName = NameInOldEnglish};
  const EFI_HANDLE driver =
      firmware.handles.Add(Names::kFirstVersionGuid, &names, firmware.handles.Add<Names>(&names));
  const EFI_HANDLE controller = firmware.handles.Add(kBusGuid, &names);
  const EFI_HANDLE child = firmware.handles.Add(kBusGuid, &names);
  EXPECT_EQ(GetControllerName(controller), std::nullopt);

  void* bus = nullptr;
  gBS->OpenProtocol(controller, &kBusGuid, &bus, driver, controller, EFI_OPEN_PROTOCOL_BY_DRIVER);
  EXPECT_EQ(GetControllerName(controller), u"Controller");
  EXPECT_EQ(GetControllerName(controller, child), std::nullopt);
  gBS->OpenProtocol(controller, &kBusGuid, &bus, driver, child, EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER);
  EXPECT_EQ(GetControllerName(controller, child), u"Port");
}

}  // namespace
}  // namespace engine
