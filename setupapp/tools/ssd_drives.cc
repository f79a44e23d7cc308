#include "setupapp/tools/ssd_drives.h"

#include <string_view>

#include "setupapp/settings.h"
#include "uefi/bytes.h"
#include "uefi/handles.h"

namespace setupapp {
namespace {

using namespace uefi::ata;

constexpr uint64_t kSecondsPerEraseUnit = 120;
constexpr uint64_t kAssumedEraseSeconds = 240;

// A port can be hot-plugged while the user reads the warnings, so the answer must be from the same drive.
bool ReadAgain(SSD_DRIVE_ENTRY& drive) {
  std::optional<SSD_DRIVE_ENTRY> now = ReadDriveInfo(*drive.device);
  if (!now || now->model != drive.model || now->serial_number != drive.serial_number) return false;
  drive = std::move(*now);
  return true;
}

EFI_STATUS SendWithPassword(SATA_DEVICE& device, Command command) {
  PasswordBlock data = {};
  std::string_view(kSecureErasePassword).copy(data.password.data(), data.password.size());
  ATA_COMMAND_BLOCK block = {.data = &data, .data_size = sizeof(data), .command = command};
  const EFI_STATUS status = device.commands->DataCommand(&device, &block, /*to_drive=*/true);
  uefi::Wipe(MutableBytesOf(data));
  return status;
}

// A drive whose security is enabled already may have our password, from an erase that was cut off.
EraseResult RunEraseCommands(SSD_DRIVE_ENTRY& drive) {
  SATA_DEVICE& device = *drive.device;
  if (!drive.Is(kEnabled)) {
    if (EFI_ERROR(SendWithPassword(device, kSecuritySetPassword))) return EraseResult::kPasswordNotSet;
    if (!ReadAgain(drive)) return EraseResult::kNotIdentified;
    if (!drive.Is(kEnabled)) return EraseResult::kPasswordNotSet;
  }

  ATA_COMMAND_BLOCK prepare = {.command = kSecurityErasePrepare};
  if (EFI_ERROR(device.commands->NonDataCommand(&device, &prepare))) return EraseResult::kPrepareFailed;
  const EFI_STATUS status = SendWithPassword(device, kSecurityEraseUnit);
  if (status == EFI_DEVICE_ERROR) return EraseResult::kRefused;
  if (EFI_ERROR(status)) return EraseResult::kEraseFailed;
  if (!ReadAgain(drive)) return EraseResult::kNotIdentified;
  // An erase that has run takes the password off with the data, so a drive that still has it was not erased.
  return drive.Is(kEnabled) ? EraseResult::kEraseFailed : EraseResult::kErased;
}

}  // namespace

std::optional<SSD_DRIVE_ENTRY> ReadDriveInfo(SATA_DEVICE& device) {
  alignas(uint64_t) IdentifyData data = {};
  ATA_COMMAND_BLOCK block = {.data = &data, .data_size = sizeof(data), .command = kIdentifyDevice};
  if (EFI_ERROR(device.commands->DataCommand(&device, &block, /*to_drive=*/false))) return std::nullopt;
  if (data.rotation_rate != IdentifyData::kNonRotating) return std::nullopt;
  return SSD_DRIVE_ENTRY{
      .device = &device,
      .model = data.Model(),
      .serial_number = data.SerialNumber(),
      .capacity = data.Capacity(),
      .security = data.security_status,
      .erase_seconds = data.erase_time ? data.erase_time * kSecondsPerEraseUnit : kAssumedEraseSeconds,
  };
}

std::vector<SSD_DRIVE_ENTRY> EnumerateSecureEraseDrives() {
  std::vector<SSD_DRIVE_ENTRY> drives;
  for (EFI_HANDLE handle : uefi::HandlesWith<SATA_BUS_INTERFACE_PROTOCOL>()) {
    const auto* bus = uefi::Get<SATA_BUS_INTERFACE_PROTOCOL>(handle);
    if (!bus) continue;
    for (SATA_DEVICE* device : bus->Devices()) {
      if (device->kind != SATA_DEVICE::kKindDisk || device->device_type != 0) continue;
      if (auto drive = ReadDriveInfo(*device)) drives.push_back(std::move(*drive));
    }
  }
  return drives;
}

EraseResult EraseDrive(SSD_DRIVE_ENTRY& drive) {
  if (!ReadAgain(drive)) return EraseResult::kNotIdentified;
  if (drive.Is(kFrozen)) return EraseResult::kFrozen;

  const EraseResult result = RunEraseCommands(drive);
  // Even a SET PASSWORD that reported a failure may have taken effect. Left in place, the password would lock
  // the drive at the next power-on, and the user has never seen it.
  if (result != EraseResult::kErased) SendWithPassword(*drive.device, kSecurityDisablePassword);
  return result;
}

}  // namespace setupapp
