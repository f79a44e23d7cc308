#include "post/security/hdd_drives.h"

#include <algorithm>

#include "engine/core/driver_instance.h"
#include "engine/strings/format.h"
#include "engine/strings/hii_strings.h"
#include "engine/strings/languages.h"
#include "post/boot/drive_names.h"
#include "strings/boot.h"
#include "uefi/handles.h"
#include "uefi/protocols/disk_info.h"

namespace post {
namespace {

// A password in the form that drives take, for as long as it is needed.
struct AsciiPassword {
  explicit AsciiPassword(std::u16string_view password) {
    password = password.substr(0, std::min(password.find(u'\0'), kHddPasswordLength));
    std::ranges::copy(password, text);
  }
  AsciiPassword(const AsciiPassword&) = delete;
  ~AsciiPassword() { uefi::Wipe(MutableBytesOf(text)); }

  HDD_PASSWORD text = {};
};

// Drives can arrive before the platform's languages are known.
EFI_STRING_ID AddHddString(std::u16string_view text) {
  if (engine::LanguageList().empty()) engine::InitLanguageList();
  return engine::AddHiiStringAllLanguages(engine::Handles().own_hii_handle, text);
}

// The model of the drive's IDENTIFY data, else the name that its driver gives it.
std::u16string GetHddModelName(EFI_HANDLE handle) {
  constexpr size_t kModelOffset = 54;
  constexpr size_t kModelLength = 40;
  std::array<uint8_t, 512> identify{};
  uint32_t size = identify.size();
  auto* info = uefi::Get<EFI_DISK_INFO_PROTOCOL>(handle);
  const bool is_ata = uefi::Get<HDD_SECURITY_INTERFACE_PROTOCOL>(handle)->BusType != HDD_BUS_TYPE::Other;
  if (!is_ata || !info || EFI_ERROR(info->Identify(info, identify.data(), &size))) {
    return WithoutTrailingBlanks(GetDriveModelName(handle).substr(0, kModelLength));
  }
  // Each word holds two characters, the first in its high byte.
  std::u16string model;
  for (size_t i = 0; i < kModelLength; ++i) {
    if (const uint8_t character = identify[kModelOffset + (i ^ 1)]) model += character;
  }
  return WithoutTrailingBlanks(model);
}

// Nothing for an AHCI drive whose port cannot be learnt.
std::optional<std::u16string> MakeLabel(EFI_HANDLE handle, HDD_BUS_TYPE bus, const std::u16string& model,
                                        size_t position) {
  if (bus == HDD_BUS_TYPE::Other) return model;
  if (bus != HDD_BUS_TYPE::Ahci)
    return engine::FormatText(u"%s%d:%s", engine::OwnString(STR_HDD), position, model);

  auto* info = uefi::Get<EFI_DISK_INFO_PROTOCOL>(handle);
  uint32_t port = 0;
  uint32_t device = 0;
  if (!info) return std::nullopt;
  info->WhichIde(info, &port, &device);
  // Counted from 1, as the connectors are, and as every other page counts them.
  return engine::FormatText(u"%s%d:%s", u"P", port + 1, model);
}

std::optional<HDD_SECURITY_DEVICE> DescribeDrive(EFI_HANDLE handle, size_t position) {
  auto* security = uefi::Get<HDD_SECURITY_INTERFACE_PROTOCOL>(handle);
  if (!security) return std::nullopt;
  DriveSecurity& known = DriveSecurity::Current();
  security->DriveCountLink = &known.HddDriveCount;
  security->DriveListLink = &known.HddDriveList;

  HDD_SECURITY_DEVICE drive = {
      .security_interface = security, .hii_handle = engine::Handles().own_hii_handle, .handle = handle};
  const auto status = ReadSecurityStatus(drive);
  if (!status || !uefi::DevicePath::Of(handle).Find(HARDWARE_DEVICE_PATH, HW_PCI_DP)) return std::nullopt;
  const std::u16string model = GetHddModelName(handle);
  const auto label = MakeLabel(handle, security->BusType, model, position);
  if (!label) return std::nullopt;

  drive.locked = (*status & HDD_SECURITY_LOCKED) != 0;
  drive.model_token = AddHddString(model);
  drive.label_token = AddHddString(*label);
  return drive;
}

// A drive that was unplugged or reconnected has taken its interface with it.
bool IsPresent(const HDD_SECURITY_DEVICE& drive) {
  return uefi::Get<HDD_SECURITY_INTERFACE_PROTOCOL>(drive.handle) == drive.security_interface;
}

void RebuildList(DriveSecurity& security, std::span<const EFI_HANDLE> handles) {
  std::vector<HDD_SECURITY_DEVICE>& drives = security.drives;
  // Room for all, so that no growth leaves a copy of a password behind.
  std::vector<HDD_SECURITY_DEVICE> list;
  list.reserve(handles.size());
  for (const EFI_HANDLE handle : handles) {
    if (const auto known = std::ranges::find(drives, handle, &HDD_SECURITY_DEVICE::handle);
        known != drives.end() && IsPresent(*known)) {
      list.push_back(*known);
    } else if (const auto drive = DescribeDrive(handle, list.size())) {
      list.push_back(*drive);
    }
  }
  for (HDD_SECURITY_DEVICE& drive : drives) uefi::Wipe(MutableBytesOf(drive.unlock_password));
  drives = std::move(list);
  security.HddDriveList = drives.data();
  security.HddDriveCount = drives.size();
}

}  // namespace

DriveSecurity::~DriveSecurity() {
  // The memory goes back to the pool, where no password may be left.
  for (HDD_SECURITY_DEVICE& drive : drives) uefi::Wipe(MutableBytesOf(drive.unlock_password));
}

std::span<HDD_SECURITY_DEVICE> EnumerateHddSecurityDrives() {
  DriveSecurity& security = DriveSecurity::Current();
  auto handles = uefi::HandlesWith<HDD_SECURITY_INTERFACE_PROTOCOL>();
  if (security.drives.empty() || handles != security.enumerated_handles ||
      !std::ranges::all_of(security.drives, IsPresent))
    RebuildList(security, handles);
  security.enumerated_handles = std::move(handles);
  return security.drives;
}

HDD_SECURITY_DEVICE* GetHddDrive(size_t index) {
  std::vector<HDD_SECURITY_DEVICE>& drives = DriveSecurity::Current().drives;
  if (drives.empty()) EnumerateHddSecurityDrives();
  return index < drives.size() && IsPresent(drives[index]) ? &drives[index] : nullptr;
}

std::optional<uint16_t> ReadSecurityStatus(const HDD_SECURITY_DEVICE& drive) {
  uint16_t status = 0;
  if (EFI_ERROR(drive.security_interface->GetSecurityStatus(drive.security_interface, &status)))
    return std::nullopt;
  return status;
}

EFI_STATUS UnlockHdd(std::u16string_view password, HDD_SECURITY_DEVICE& drive, HDD_PASSWORD_TYPE type) {
  const AsciiPassword ascii(password);
  auto* security = drive.security_interface;
  if (EFI_ERROR(security->UnlockPassword(security, type, ascii.text))) return EFI_ACCESS_DENIED;
  std::ranges::copy(ascii.text, drive.unlock_password);
  drive.locked = false;
  if (type == HDD_PASSWORD_TYPE::Master) drive.master_unlocked = true;
  return EFI_SUCCESS;
}

bool SetHddPassword(const HDD_SECURITY_DEVICE& drive, std::u16string_view password, HDD_PASSWORD_TYPE type) {
  const auto status = ReadSecurityStatus(drive);
  if (!status || (*status & HDD_SECURITY_LOCKED)) return false;

  const AsciiPassword ascii(password);
  auto* security = drive.security_interface;
  if (ascii.text[0] == '\0')
    return !EFI_ERROR(security->DisablePassword(security, type, drive.unlock_password));
  return !EFI_ERROR(security->SetPassword(security, type, ascii.text, 0));
}

}  // namespace post
