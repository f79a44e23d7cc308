#include "board/boot/secure_drive.h"

#include <string_view>
#include <utility>

#include "uefi/device_path.h"
#include "uefi/handles.h"
#include "uefi/platform/hdd_security.h"
#include "uefi/protocols/disk_info.h"
#include "uefi/variables.h"

namespace board {
namespace {

constexpr uint16_t kPort = 5;
constexpr std::string_view kModel = "Velk SecureDisk 256";
constexpr uint32_t kSectors = 500'118'192;

class SecureDrive : public HDD_SECURITY_INTERFACE_PROTOCOL, public EFI_DISK_INFO_PROTOCOL {
 public:
  SecureDrive()
      : HDD_SECURITY_INTERFACE_PROTOCOL{.GetSecurityStatus = uefi::Method<&SecureDrive::GetStatus>,
                                        .SetPassword = uefi::Method<&SecureDrive::Set>,
                                        .UnlockPassword = uefi::Method<&SecureDrive::Unlock>,
                                        .DisablePassword = uefi::Method<&SecureDrive::Disable>,
                                        .FreezeLock = uefi::Method<&SecureDrive::Freeze>,
                                        .GetPasswordFlags = uefi::Method<&SecureDrive::GetFlags>,
                                        .BusType = HDD_BUS_TYPE::Ahci},
        EFI_DISK_INFO_PROTOCOL{.Interface = kAhciInterfaceGuid,
                               .Inquiry = uefi::Method<&SecureDrive::NoInquiry>,
                               .Identify = uefi::Method<&SecureDrive::GetIdentity>,
                               .SenseData = uefi::Method<&SecureDrive::NoSenseData>,
                               .WhichIde = uefi::Method<&SecureDrive::GetPort>},
        medium_(uefi::ReadVariableAs<SecureDriveMedium>(SecureDriveMedium::kName, SecureDriveMedium::kGuid)
                    .value_or(SecureDriveMedium{})),
        locked_(medium_.user != 0) {}

 private:
  // After this many wrong passwords a drive takes none until it is switched off.
  static constexpr int kMaxFailures = 5;

  static uint32_t Digest(std::string_view password) {
    uint32_t crc = 0;
    if (!password.empty()) gBS->CalculateCrc32(password.data(), password.size(), &crc);
    return crc;
  }

  uint32_t& Stored(HDD_PASSWORD_TYPE type) {
    return type == HDD_PASSWORD_TYPE::User ? medium_.user : medium_.master;
  }

  uint16_t Status() const {
    return HDD_SECURITY_SUPPORTED | (medium_.user ? HDD_SECURITY_ENABLED : 0) |
           (locked_ ? HDD_SECURITY_LOCKED : 0) | (frozen_ ? HDD_SECURITY_FROZEN : 0) |
           (failures_ >= kMaxFailures ? HDD_SECURITY_COUNT_EXPIRED : 0);
  }

  bool Accepts(HDD_PASSWORD_TYPE type, const char* password) {
    if (frozen_ || failures_ >= kMaxFailures) return false;
    if (Stored(type) != 0 && Stored(type) == Digest(password)) return true;
    ++failures_;
    return false;
  }

  EFI_STATUS StoreMedium() {
    return uefi::WriteVariable(SecureDriveMedium::kName, SecureDriveMedium::kGuid, uefi::kPersistent,
                               BytesOf(medium_));
  }

  EFI_STATUS GetStatus(uint16_t* status) {
    *status = Status();
    return EFI_SUCCESS;
  }

  EFI_STATUS GetFlags(uint32_t* flags) {
    *flags = (medium_.user ? HDD_USER_PASSWORD_SET : 0) | (medium_.master ? HDD_MASTER_PASSWORD_SET : 0);
    return EFI_SUCCESS;
  }

  EFI_STATUS Set(HDD_PASSWORD_TYPE type, const char* password, uint16_t) {
    if (locked_ || frozen_) return EFI_DEVICE_ERROR;
    Stored(type) = Digest(password);
    return StoreMedium();
  }

  EFI_STATUS Unlock(HDD_PASSWORD_TYPE type, const char* password) {
    if (!Accepts(type, password)) return EFI_DEVICE_ERROR;
    locked_ = false;
    return EFI_SUCCESS;
  }

  // Either password takes the user password away; the master password stays.
  EFI_STATUS Disable(HDD_PASSWORD_TYPE type, const char* password) {
    if (locked_ || !Accepts(type, password)) return EFI_DEVICE_ERROR;
    medium_.user = 0;
    return StoreMedium();
  }

  EFI_STATUS Freeze() {
    if (locked_) return EFI_DEVICE_ERROR;
    frozen_ = true;
    return EFI_SUCCESS;
  }

  EFI_STATUS GetIdentity(void* data, uint32_t* size) {
    constexpr size_t kModelWord = 27, kModelLength = 40, kFeaturesWord = 83, kSectorsWord = 100,
                     kSecurityWord = 128;
    constexpr uint16_t kLargeAddresses = 1 << 10;
    std::array<uint16_t, 256> words{};
    if (std::exchange(*size, sizeof(words)) < sizeof(words)) return EFI_BUFFER_TOO_SMALL;

    for (size_t i = 0; i < kModelLength; ++i) {
      uint16_t& word = words[kModelWord + i / 2];
      word = word << 8 | (i < kModel.size() ? kModel[i] : ' ');
    }
    words[kFeaturesWord] = kLargeAddresses;
    std::memcpy(&words[kSectorsWord], &kSectors, sizeof(kSectors));
    words[kSecurityWord] = Status();
    std::memcpy(data, words.data(), sizeof(words));
    return EFI_SUCCESS;
  }

  EFI_STATUS GetPort(uint32_t* channel, uint32_t* device) {
    *channel = kPort;
    *device = 0;
    return EFI_SUCCESS;
  }

  EFI_STATUS NoInquiry(void*, uint32_t*) { return EFI_NOT_FOUND; }
  EFI_STATUS NoSenseData(void*, uint32_t*, uint8_t*) { return EFI_NOT_FOUND; }

  SecureDriveMedium medium_;
  bool locked_;
  bool frozen_ = false;
  int failures_ = 0;
};

// A port of the chipset's SATA controller.
uefi::DevicePath DrivePath() {
  constexpr uint32_t kPciRootId = 0x0A0341D0;
  constexpr uint8_t kSataController = 0x17;
  constexpr uint16_t kNoPortMultiplier = 0xFFFF;
  return uefi::DevicePath()
      .Append({ACPI_DEVICE_PATH, ACPI_DP, ByteWriter().U32(kPciRootId).U32(0).bytes()})
      .Append({HARDWARE_DEVICE_PATH, HW_PCI_DP, ByteWriter().U8(0).U8(kSataController).bytes()})
      .Append({MESSAGING_DEVICE_PATH, MSG_SATA_DP,
               ByteWriter().U16(kPort).U16(kNoPortMultiplier).U16(0).bytes()});
}

}  // namespace

void InstallSecureDrive() {
  static SecureDrive drive;
  static uefi::DevicePath path = DrivePath();
  EFI_HANDLE handle = nullptr;
  uefi::Install(handle, path.get());
  uefi::Install<EFI_DISK_INFO_PROTOCOL>(handle, &drive);
  uefi::Install<HDD_SECURITY_INTERFACE_PROTOCOL>(handle, &drive);
  uefi::Install<HDD_SECURITY_INIT_PROTOCOL>(handle, nullptr);
}

}  // namespace board
