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

  bool operator==(const Patient&) const = default;

  EFI_STATUS GetStatus(EFI_DRIVER_HEALTH_STATUS& health) const {
    return driver->GetHealthStatus(driver, controller, child, &health, nullptr, nullptr);
  }

  // True when the driver reports the device healthy, after a repair if it wanted one.
  bool Heal() const {
    using enum EFI_DRIVER_HEALTH_STATUS;
    auto health = Failed;
    if (EFI_ERROR(GetStatus(health))) return false;
    if (health == RepairRequired && EFI_ERROR(driver->Repair(driver, controller, child, nullptr)))
      return false;
    return !EFI_ERROR(GetStatus(health)) && health == Healthy;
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

// The drivers of the device and of every handle on the way to it, from the root down: a load from a
// partition can fail because of the disk's controller, which the partition's driver knows nothing of.
std::vector<Patient> FindServingDrivers(EFI_HANDLE device) {
  std::vector<EFI_HANDLE> owners = FindParents(device, EFI_DEVICE_PATH_PROTOCOL::kGuid);
  std::ranges::reverse(owners);
  owners.push_back(device);
  std::vector<Patient> patients;
  for (const EFI_HANDLE owner : owners) {
    const auto patient = FindServingDriver(owner);
    if (patient && std::ranges::find(patients, *patient) == patients.end()) patients.push_back(*patient);
  }
  return patients;
}

}  // namespace

EFI_STATUS CheckBootDeviceHealth(const uefi::DevicePath& path) {
  const auto device = uefi::LocateDevice(EFI_DEVICE_PATH_PROTOCOL::kGuid, path);
  if (!device) return EFI_NOT_FOUND;
  const std::vector<Patient> patients = FindServingDrivers(device->handle);
  if (patients.empty()) return EFI_UNSUPPORTED;
  if (!uefi::Locate<EFI_FORM_BROWSER2_PROTOCOL>()) return EFI_NOT_FOUND;

  // Each is asked, whatever the one before answered.
  bool healthy = true;
  for (const Patient& patient : patients) healthy = patient.Heal() && healthy;
  return healthy ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

}  // namespace post
