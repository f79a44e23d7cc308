#include "post/boot/device_repair.h"

#include <algorithm>

#include "post/boot/boot_device.h"
#include "uefi/handles.h"
#include "uefi/protocols/driver_health.h"
#include "uefi/protocols/form_browser2.h"

namespace post {
namespace {

// A driver, and the device as that driver knows it.
struct Patient {
  EFI_DRIVER_HEALTH_PROTOCOL* driver;
  EFI_HANDLE controller;
  EFI_HANDLE child;

  EFI_STATUS GetStatus(EFI_DRIVER_HEALTH_STATUS& health) const {
    return driver->GetHealthStatus(driver, controller, child, &health, nullptr, nullptr);
  }
};

bool IsManaging(const EFI_OPEN_PROTOCOL_INFORMATION_ENTRY& opener) {
  return opener.Attributes & (EFI_OPEN_PROTOCOL_BY_DRIVER | EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER);
}

// Whether `handle` is met by following, from `start`, the drivers that manage each handle.
bool IsHandleReachedFrom(EFI_HANDLE start, EFI_HANDLE handle) {
  std::vector<EFI_HANDLE> visited = {start};
  for (size_t next = 0; next < visited.size(); ++next) {
    for (const auto& opener : uefi::OpenersOf(visited[next])) {
      if (!IsManaging(opener)) continue;
      if (opener.AgentHandle == handle || opener.ControllerHandle == handle) return true;
      if (std::ranges::find(visited, opener.AgentHandle) == visited.end())
        visited.push_back(opener.AgentHandle);
    }
  }
  return false;
}

// Whether the driver has opened `controller` on behalf of `device`, which is that handle or its child.
bool Serves(EFI_HANDLE driver, EFI_HANDLE controller, EFI_HANDLE device) {
  return std::ranges::any_of(uefi::OpenersOf(controller), [=](const auto& opener) {
    return IsManaging(opener) && opener.AgentHandle == driver && opener.ControllerHandle == device;
  });
}

// The protocol usually sits on the handle of the driver that manages the device, or that made it.
std::optional<Patient> FindServingDriver(EFI_HANDLE device) {
  auto* own = uefi::Get<EFI_DRIVER_HEALTH_PROTOCOL>(device);
  for (const EFI_HANDLE handle : uefi::HandlesWith<EFI_DRIVER_HEALTH_PROTOCOL>()) {
    auto* driver = own ? own : uefi::Get<EFI_DRIVER_HEALTH_PROTOCOL>(handle);
    if (Serves(handle, device, device) || IsHandleReachedFrom(handle, device))
      return Patient{driver, device, nullptr};
    for (const EFI_HANDLE parent : FindParents(device, EFI_DEVICE_PATH_PROTOCOL::kGuid)) {
      if (!own && Serves(handle, parent, device)) return Patient{driver, parent, device};
    }
  }
  return std::nullopt;
}

}  // namespace

EFI_STATUS CheckBootDeviceHealth(const uefi::DevicePath& path) {
  using enum EFI_DRIVER_HEALTH_STATUS;
  const auto device = uefi::LocateDevice(EFI_DEVICE_PATH_PROTOCOL::kGuid, path);
  if (!device) return EFI_NOT_FOUND;
  const auto patient = FindServingDriver(device->handle);
  if (!patient) return EFI_UNSUPPORTED;

  auto health = Failed;
  if (const EFI_STATUS status = patient->GetStatus(health); EFI_ERROR(status)) return status;
  if (!uefi::Locate<EFI_FORM_BROWSER2_PROTOCOL>()) return EFI_NOT_FOUND;
  if (health == RepairRequired &&
      EFI_ERROR(patient->driver->Repair(patient->driver, patient->controller, patient->child, nullptr))) {
    return EFI_UNSUPPORTED;
  }
  return !EFI_ERROR(patient->GetStatus(health)) && health == Healthy ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

}  // namespace post
