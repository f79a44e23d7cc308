#include "engine/core/hook_members.h"

#include "engine/settings.h"
#include "uefi/handles.h"
#include "uefi/platform/sata_bus.h"
#include "uefi/platform/setup_services.h"
#include "uefi/reset.h"

namespace engine {
namespace {

// Words and bits of IDENTIFY DEVICE.
constexpr size_t kSataCapabilitiesWord = 76;
constexpr uint16_t kNotReported = 0xFFFF;
constexpr size_t kSataFeaturesWord = 78;
constexpr uint16_t kSettingsPreservationSupported = 1 << 6;
constexpr size_t kSecurityStatusWord = 128;
constexpr uint16_t kSecurityEnabled = 1 << 1;
constexpr uint16_t kSecurityLocked = 1 << 2;

constexpr uint8_t kSetFeatures = 0xEF;
constexpr uint8_t kDisableSataFeature = 0x90;
constexpr uint16_t kSettingsPreservation = 6;

bool WouldStayUnlocked(const SATA_DEVICE& drive) {
  const uint16_t security = drive.IdentifyWord(kSecurityStatusWord);
  return drive.IdentifyWord(kSataCapabilitiesWord) != kNotReported &&
         (drive.IdentifyWord(kSataFeaturesWord) & kSettingsPreservationSupported) &&
         (security & kSecurityEnabled) && !(security & kSecurityLocked);
}

}  // namespace

void EncodePasswordInPlace(std::span<uint8_t> image) {
  for (size_t character = 0; character < image.size() / sizeof(char16_t); ++character) {
    const size_t mask = (character + 1) * kPasswordMultiplier;
    image[2 * character] ^= static_cast<uint8_t>(mask);
    image[2 * character + 1] ^= static_cast<uint8_t>(mask >> 8);
  }
}

void DisableSataSettingsPreservation() {
  for (const EFI_HANDLE handle : uefi::HandlesWith<SATA_BUS_INTERFACE_PROTOCOL>()) {
    const auto* bus = uefi::Get<SATA_BUS_INTERFACE_PROTOCOL>(handle);
    if (!bus) continue;
    for (SATA_DEVICE* drive : bus->Devices()) {
      if (!WouldStayUnlocked(*drive)) continue;
      ATA_COMMAND_BLOCK command = {
          .features = kDisableSataFeature, .sector_count = kSettingsPreservation, .command = kSetFeatures};
      bus->NonDataCommand(drive, &command);
    }
  }
}

void ResetIfRequested() {
  auto* request = uefi::Locate<RESET_REQUEST_PROTOCOL>();
  if (!request || !request->requested) return;
  request->requested = false;
  // The firmware returns from a type that it does not know, which would leave POST waiting for ever.
  const bool known = request->reset_type <= EfiResetPlatformSpecific;
  uefi::ResetAndWait(known ? EFI_RESET_TYPE{request->reset_type} : EfiResetCold);
}

}  // namespace engine
