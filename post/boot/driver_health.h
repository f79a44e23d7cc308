// The lines and actions of the Driver Health pages.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/data/model.h"
#include "uefi/protocols/driver_health.h"

namespace post {

// The driver whose controllers the page lists, and those controllers with their children.
struct DRIVER_HEALTH_ENTRY {
  EFI_HANDLE controller;
  EFI_HANDLE child;  // null for the controller itself
  EFI_DRIVER_HEALTH_STATUS status;
};

struct DriverHealthPage {
  // It can be unloaded, so its protocol is looked up each time.
  EFI_HANDLE HealthDriverHandle = nullptr;
  std::vector<DRIVER_HEALTH_ENTRY> DriverHealthList;
};

// The line of the index-th driver that reports its health.
std::optional<std::u16string> GetDriverHealthDriverName(size_t index);

// Lists that driver's controllers and their children, and publishes their number for the forms.
EFI_STATUS RefreshDriverHealthList(size_t index);

// The line of an entry of that list, with the status it has now.
std::optional<std::u16string> GetDriverHealthControllerName(size_t entry);

// Does what the entry's status calls for. For a configuration, `control` comes to lead to the form.
void ProcessDriverHealthController(engine::CONTROL_RECORD& control, size_t entry);

}  // namespace post
