// ATA drive passwords: the platform's interface on each drive, and what setup publishes about them.
#pragma once

#include "uefi/base.h"

struct HDD_SECURITY_DEVICE;

// ASCII, zero-filled, always terminated.
inline constexpr size_t kHddPasswordLength = 32;
using HDD_PASSWORD = char[kHddPasswordLength + 1];

enum class HDD_PASSWORD_TYPE : uint16_t { User, Master };

enum class HDD_BUS_TYPE : uint32_t { Ide, Ahci, Other };

// The drive's ATA security word.
inline constexpr uint16_t HDD_SECURITY_SUPPORTED = 1 << 0;
inline constexpr uint16_t HDD_SECURITY_ENABLED = 1 << 1;
inline constexpr uint16_t HDD_SECURITY_LOCKED = 1 << 2;
inline constexpr uint16_t HDD_SECURITY_FROZEN = 1 << 3;
inline constexpr uint16_t HDD_SECURITY_COUNT_EXPIRED = 1 << 4;

// GetPasswordFlags
inline constexpr uint32_t HDD_MASTER_PASSWORD_SET = 1 << 16;
inline constexpr uint32_t HDD_USER_PASSWORD_SET = 1 << 17;

struct HDD_SECURITY_INTERFACE_PROTOCOL {
  static constexpr EFI_GUID kGuid = "F4F63529-281E-4040-A313-C1D6766384BE"_guid;
  using Self = HDD_SECURITY_INTERFACE_PROTOCOL;

  EFI_STATUS(EFIAPI* GetSecurityStatus)(Self* self, uint16_t* status);
  EFI_STATUS(EFIAPI* SetPassword)
  (Self* self, HDD_PASSWORD_TYPE type, const char* password, uint16_t revision);
  EFI_STATUS(EFIAPI* UnlockPassword)(Self* self, HDD_PASSWORD_TYPE type, const char* password);
  EFI_STATUS(EFIAPI* DisablePassword)(Self* self, HDD_PASSWORD_TYPE type, const char* password);
  EFI_STATUS(EFIAPI* FreezeLock)(Self* self);
  void* Unused;
  EFI_STATUS(EFIAPI* GetPasswordFlags)(Self* self, uint32_t* flags);
  void* BusInterface;  // the storage driver's own record of the device
  HDD_BUS_TYPE BusType;

  // Setup points these at its list of drives.
  uint16_t* DriveCountLink;
  HDD_SECURITY_DEVICE** DriveListLink;
};
static_assert(offsetof(HDD_SECURITY_INTERFACE_PROTOCOL, GetPasswordFlags) == 48);
static_assert(offsetof(HDD_SECURITY_INTERFACE_PROTOCOL, DriveListLink) == 80);

// Setup's record of a drive. The platform reads it through DriveListLink.
struct HDD_SECURITY_DEVICE {
  HDD_SECURITY_INTERFACE_PROTOCOL* security_interface;
  EFI_HII_HANDLE hii_handle;
  EFI_STRING_ID model_token;
  EFI_STRING_ID label_token;
  BOOLEAN locked;
  BOOLEAN master_unlocked;
  BOOLEAN prompted;
  HDD_PASSWORD unlock_password;
  EFI_HANDLE handle;
};
static_assert(sizeof(HDD_SECURITY_DEVICE) == 64);
static_assert(offsetof(HDD_SECURITY_DEVICE, unlock_password) == 23);

// Installed by the platform when drives are ready to be unlocked.
struct HDD_SECURITY_INIT_PROTOCOL {
  static constexpr EFI_GUID kGuid = "AD77AE29-4C20-4FDD-8504-8176619B676A"_guid;
};

// Setup's answer on each handle that carried HDD_SECURITY_INIT_PROTOCOL.
struct HDD_SECURITY_PROCESSED_PROTOCOL {
  static constexpr EFI_GUID kGuid = "1FD29BE6-70D0-42A4-A6E7-E5D10E6AC376"_guid;
};

// Installed, and from then on reinstalled, each time setup has dealt with the drives.
struct HDD_SECURITY_END_PROTOCOL {
  static constexpr EFI_GUID kGuid = "6DE538E4-E391-4881-806C-C8F966FBEE35"_guid;
};

// Announced around the prompt for a locked drive's password.
inline constexpr EFI_GUID kHddUnlockPromptStartGuid = "8E8D584A-6E32-44BF-B96E-1D2707C4EB5C"_guid;
inline constexpr EFI_GUID kHddUnlockPromptEndGuid = "E22AF903-FD6F-4D22-94CE-F849C614C345"_guid;

inline constexpr char16_t kHddSecurityName[] = u"IDESecDev";

// That variable, which lies behind the drive security page. The flags, 0 or 1, are those of the chosen drive.
struct IDE_SECURITY_STATE {
  uint16_t drive_count;
  uint16_t supported;
  uint16_t enabled;
  uint16_t locked;
  uint16_t frozen;
  uint16_t user_password_set;
  uint16_t master_password_set;
  uint16_t offer_master_password;
  // Only the questions' offsets matter: a password goes to the drive and is never stored here.
  char16_t user_password[kHddPasswordLength];
  char16_t master_password[kHddPasswordLength];
};
static_assert(sizeof(IDE_SECURITY_STATE) == 144);
static_assert(offsetof(IDE_SECURITY_STATE, user_password) == 16);
