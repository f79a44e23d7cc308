#include "post/boot/driver_health.h"

#include <utility>

#include "engine/core/driver_instance.h"
#include "engine/core/firmware.h"
#include "engine/strings/format.h"
#include "engine/strings/hii_strings.h"
#include "engine/textscreen/box_kind.h"
#include "engine/variables/cache.h"
#include "post/boot/device_path_text.h"
#include "post/boot/option_list.h"
#include "strings/boot.h"
#include "uefi/handles.h"
#include "uefi/platform/setup_variables.h"
#include "uefi/pool.h"
#include "uefi/protocols/component_name.h"
#include "uefi/protocols/driver_health.h"
#include "uefi/variables.h"

namespace post {
namespace {

using enum EFI_DRIVER_HEALTH_STATUS;
using engine::FormatText;

DriverHealthPage& Page() { return BootLists::Current().driver_health; }

EFI_HANDLE FindHealthDriver(size_t index) {
  const auto drivers = uefi::HandlesWith<EFI_DRIVER_HEALTH_PROTOCOL>();
  return index < drivers.size() ? drivers[index] : nullptr;
}

std::optional<EFI_DRIVER_HEALTH_STATUS> ReadStatus(EFI_DRIVER_HEALTH_PROTOCOL& driver, EFI_HANDLE controller,
                                                   EFI_HANDLE child) {
  auto status = Failed;
  if (EFI_ERROR(driver.GetHealthStatus(&driver, controller, child, &status, nullptr, nullptr)))
    return std::nullopt;
  return status;
}

std::u16string WithStatus(const std::u16string& name, EFI_DRIVER_HEALTH_STATUS status) {
  constexpr const char16_t* kNames[] = {u"Healthy", u"Repair Required",    u"Configuration Required",
                                        u"Failed",  u"Reconnect Required", u"Reboot Required"};
  const auto index = static_cast<size_t>(status);
  return FormatText(u"%s     %s", name, index < std::size(kNames) ? kNames[index] : u"");
}

// The name of the driver itself without a controller; always in the driver's first language.
std::optional<std::u16string> AskName(EFI_HANDLE driver, EFI_HANDLE controller, EFI_HANDLE child) {
  auto* names = uefi::Get<EFI_COMPONENT_NAME2_PROTOCOL>(driver);
  if (!names || !names->SupportedLanguages) return std::nullopt;
  const std::string_view languages = names->SupportedLanguages;
  const std::string language(languages.substr(0, languages.find(';')));

  const char16_t* name = nullptr;
  const EFI_STATUS status = controller
                                ? names->GetControllerName(names, controller, child, language.c_str(), &name)
                                : names->GetDriverName(names, language.c_str(), &name);
  if (EFI_ERROR(status) || !name) return std::nullopt;
  return name;
}

uintptr_t HandleValue(EFI_HANDLE handle) { return reinterpret_cast<uintptr_t>(handle); }

void CollectDriverHealthControllers(EFI_DRIVER_HEALTH_PROTOCOL& driver) {
  const auto add_if_managed = [&driver](EFI_HANDLE controller, EFI_HANDLE child) {
    if (const auto status = ReadStatus(driver, controller, child))
      Page().DriverHealthList.push_back({controller, child, *status});
  };
  const auto handles = uefi::EveryHandle();
  for (const EFI_HANDLE controller : handles) {
    add_if_managed(controller, nullptr);
    for (const EFI_HANDLE child : handles) add_if_managed(controller, child);
  }
}

void ShowDriverHealthMessages(const EFI_DRIVER_HEALTH_HII_MESSAGE* messages) {
  constexpr size_t kMaxMessages = 16;
  std::u16string text;
  for (size_t i = 0; messages && i < kMaxMessages && messages[i].HiiHandle; ++i) {
    if (messages[i].StringId == engine::kNoString) continue;
    if (const auto line = engine::GetHiiString(messages[i].HiiHandle, messages[i].StringId))
      text += *line + u'\n';
  }
  if (!text.empty()) engine::ShowNotice(engine::OwnString(STR_DRIVER_HEALTH), text);
}

void LeadToForm(engine::CONTROL_RECORD& control, EFI_HII_HANDLE form) {
  for (const auto& page : engine::Pages()) {
    if (page->hii_handle != form) continue;
    control.destination_page = page->index;
    page->flags &= ~engine::kPageHidden;
    page->parent = control.page;
    return;
  }
}

// Shows what the driver has to say, and offers its form when it wants to be configured.
void ConsultDriver(EFI_DRIVER_HEALTH_PROTOCOL& driver, const DRIVER_HEALTH_ENTRY& entry,
                   engine::CONTROL_RECORD& control) {
  auto status = Failed;
  EFI_DRIVER_HEALTH_HII_MESSAGE* messages = nullptr;
  EFI_HII_HANDLE form = nullptr;
  if (EFI_ERROR(driver.GetHealthStatus(&driver, entry.controller, entry.child, &status, &messages, &form)))
    return;
  const uefi::PoolPtr<EFI_DRIVER_HEALTH_HII_MESSAGE> owner(messages);

  if (entry.status == ConfigurationRequired && !form) return;
  ShowDriverHealthMessages(messages);
  if (form && (entry.status == ConfigurationRequired || status == ConfigurationRequired))
    LeadToForm(control, form);
}

bool Confirm(POST_MANAGER_PROTOCOL& manager, EFI_STRING_ID question) {
  uint8_t answer = engine::kAnswerNo;
  const EFI_STATUS status = manager.ShowPostMessageBox(
      engine::OwnString(STR_DRIVER_HEALTH).c_str(), engine::OwnString(question).c_str(),
      static_cast<uint8_t>(engine::BoxKind::kOkCancel), &answer);
  return !EFI_ERROR(status) && answer == engine::kAnswerYes;
}

void RepairAllAndReset(EFI_DRIVER_HEALTH_PROTOCOL& driver) {
  for (const DRIVER_HEALTH_ENTRY& entry : std::exchange(Page().DriverHealthList, {})) {
    if (entry.status == RepairRequired) driver.Repair(&driver, entry.controller, entry.child, nullptr);
  }
  gRT->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr);
}

}  // namespace

std::optional<std::u16string> GetDriverHealthDriverName(size_t index) {
  const EFI_HANDLE handle = FindHealthDriver(index);
  auto* driver = uefi::Get<EFI_DRIVER_HEALTH_PROTOCOL>(handle);
  if (!driver) return std::nullopt;

  const auto status = ReadStatus(*driver, nullptr, nullptr);
  auto name = AskName(handle, nullptr, nullptr);
  if (!name) {
    const auto path = uefi::DevicePath::Of(handle);
    if (path.empty()) return FormatText(u"Driver At Handle %x", HandleValue(handle));
    name = DevicePathToString(path);
  }
  return status ? WithStatus(*name, *status) : name;
}

EFI_STATUS RefreshDriverHealthList(size_t index) {
  DriverHealthPage& page = Page();
  page.DriverHealthList.clear();
  page.HealthDriverHandle = FindHealthDriver(index);
  if (auto* driver = uefi::Get<EFI_DRIVER_HEALTH_PROTOCOL>(page.HealthDriverHandle))
    CollectDriverHealthControllers(*driver);
  const uint64_t count = page.DriverHealthList.size();
  const EFI_STATUS status = uefi::PublishVariable(u"DrvHealthCtrlCnt", kDriverHealthControllersGuid,
                                                  uefi::kVolatile, BytesOf(count));
  // The forms read the count from the cache, which still has that of the driver chosen before.
  if (!engine::CurrentCache().empty()) engine::ReloadCachedVariable(engine::kHealthControllerCountVariable);
  return status;
}

std::optional<std::u16string> GetDriverHealthControllerName(size_t entry) {
  DriverHealthPage& page = Page();
  auto* driver = uefi::Get<EFI_DRIVER_HEALTH_PROTOCOL>(page.HealthDriverHandle);
  if (!driver || entry >= page.DriverHealthList.size()) return std::nullopt;
  auto& [controller, child, stored_status] = page.DriverHealthList[entry];
  const auto status = ReadStatus(*driver, controller, child);
  if (!status) return std::nullopt;

  stored_status = *status;
  const auto name = AskName(page.HealthDriverHandle, controller, child);
  return WithStatus(
      name.value_or(FormatText(u"Controller %x Child %x", HandleValue(controller), HandleValue(child))),
      *status);
}

void ProcessDriverHealthController(engine::CONTROL_RECORD& control, size_t entry) {
  auto* manager = uefi::Locate<POST_MANAGER_PROTOCOL>();
  const DriverHealthPage& page = Page();
  auto* driver = uefi::Get<EFI_DRIVER_HEALTH_PROTOCOL>(page.HealthDriverHandle);
  if (!manager || !driver || entry >= page.DriverHealthList.size()) return;

  const DRIVER_HEALTH_ENTRY chosen = page.DriverHealthList[entry];
  switch (chosen.status) {
    case RepairRequired:
      if (EFI_ERROR(driver->Repair(driver, chosen.controller, chosen.child, nullptr))) return;
      [[fallthrough]];
    case Healthy:
    case ConfigurationRequired:
    case Failed:
      ConsultDriver(*driver, chosen, control);
      return;
    case ReconnectRequired:
      if (!Confirm(*manager, STR_CONFIRM_RECONNECT)) return;
      gBS->DisconnectController(chosen.controller, nullptr, nullptr);
      gBS->ConnectController(chosen.controller, nullptr, nullptr, true);
      return;
    case RebootRequired:
      if (Confirm(*manager, STR_CONFIRM_REBOOT)) RepairAllAndReset(*driver);
      return;
  }
}

}  // namespace post
