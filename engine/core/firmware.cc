#include "engine/core/firmware.h"

#include "uefi/handles.h"
#include "uefi/platform/post_manager.h"
#include "uefi/pool.h"
#include "uefi/protocols/block_io.h"
#include "uefi/protocols/component_name.h"
#include "uefi/protocols/unicode_collation.h"

namespace engine {
namespace {

std::optional<std::u16string> AskDriverForName(EFI_HANDLE driver, EFI_HANDLE controller, EFI_HANDLE child) {
  using ComponentName = EFI_COMPONENT_NAME2_PROTOCOL;
  constexpr struct {
    EFI_GUID protocol;
    const char* language;
  } kAttempts[] = {{ComponentName::kGuid, "en-US"},
                   {ComponentName::kGuid, "en"},
                   {ComponentName::kFirstVersionGuid, "eng"}};

  for (const auto& [protocol, language] : kAttempts) {
    auto* names = uefi::Get<ComponentName>(driver, protocol);
    const char16_t* name = nullptr;
    if (names && !EFI_ERROR(names->GetControllerName(names, controller, child, language, &name)) && name) {
      return name;
    }
  }
  return std::nullopt;
}

// The drivers that manage the controller, or have made `child` of it, through this protocol.
std::vector<EFI_HANDLE> ManagingDrivers(EFI_HANDLE controller, EFI_HANDLE child, const EFI_GUID& protocol) {
  std::vector<EFI_HANDLE> drivers;
  for (const auto& entry : uefi::OpenersOf(controller, protocol)) {
    const bool manages =
        child ? entry.Attributes == EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER && entry.ControllerHandle == child
              : entry.Attributes == EFI_OPEN_PROTOCOL_BY_DRIVER;
    if (manages) drivers.push_back(entry.AgentHandle);
  }
  return drivers;
}

}  // namespace

bool MatchShiftState(uint32_t shift_state, uint32_t pattern) {
  constexpr uint32_t kStateValid = 0x80000000;
  constexpr uint32_t kShiftKeys = 0x03, kControlKeys = 0x0C, kAltKeys = 0x30, kLogoKeys = 0xC0;

  for (const uint32_t pair : {kShiftKeys, kControlKeys, kAltKeys, kLogoKeys}) {
    if ((pattern & pair) == pair && (shift_state & pair)) shift_state |= pair;
  }
  return (shift_state | kStateValid) == (pattern | kStateValid);
}

EFI_UNICODE_COLLATION_PROTOCOL* LocateUnicodeCollation() {
  using Collation = EFI_UNICODE_COLLATION_PROTOCOL;
  auto* collation = uefi::Locate<Collation>();
  return collation ? collation : uefi::Locate<Collation>(Collation::kFirstVersionGuid);
}

std::optional<std::u16string> GetControllerName(EFI_HANDLE controller, EFI_HANDLE child) {
  EFI_GUID** protocols = nullptr;
  size_t count = 0;
  if (EFI_ERROR(gBS->ProtocolsPerHandle(controller, &protocols, &count))) return std::nullopt;
  const uefi::PoolPtr<EFI_GUID*> owner(protocols);

  for (const EFI_GUID* protocol : std::span(protocols, count)) {
    // Partition and file-system drivers sit on Disk IO, and would name themselves, not the device.
    if (*protocol == kDiskIoProtocolGuid) continue;
    for (const EFI_HANDLE driver : ManagingDrivers(controller, child, *protocol)) {
      if (auto name = AskDriverForName(driver, controller, child)) return name;
    }
  }
  return std::nullopt;
}

EFI_STATUS ShowNotice(const std::u16string& title, const std::u16string& message) {
  const auto* manager = uefi::Locate<POST_MANAGER_PROTOCOL>();
  if (!manager) return EFI_NOT_FOUND;
  uint8_t answer = 0;
  return manager->ShowPostMessageBox(title.c_str(), message.c_str(), POST_MANAGER_PROTOCOL::kOkBox, &answer);
}

}  // namespace engine
