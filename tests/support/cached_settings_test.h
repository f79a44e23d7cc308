// The fixture of code that reaches the board's settings through the setup services, without any engine.
#pragma once

#include "engine/core/driver_instance.h"
#include "tests/support/firmware_test.h"
#include "uefi/handles.h"
#include "uefi/hob.h"
#include "uefi/platform/setup_layout.h"
#include "uefi/platform/setup_services.h"

class CachedSettingsTest : public FirmwareTest {
 protected:
  CachedSettingsTest() {
    services_.FindCachedVariable = Find;
    uefi::InstallOnNewHandle(&services_);
  }

  // Leaves hand-off blocks, as an earlier boot phase does, and enters the driver to find them.
  void HandOff(ByteVector& hobs) {
    gBS->InstallConfigurationTable(&uefi::kHobListGuid, hobs.data());
    driver_instance.Enter(image);
  }

  static FAN_GROUP& Group(size_t group) { return reinterpret_cast<FAN_GROUP&>(setup[FanGroupOffset(group)]); }

  static inline ByteVector setup = ByteVector(4697);
  static inline ByteVector oc = ByteVector(kOcSettingsSize);
  static inline ByteVector fan_features = ByteVector(kFanFeaturesSize);

 private:
  static EFI_STATUS EFIAPI Find(const char16_t*, const EFI_GUID* guid, uint8_t** bytes, size_t* size) {
    ByteVector& variable = *guid == kSetupGuid ? setup : *guid == kOcSettingsGuid ? oc : fan_features;
    *bytes = variable.data();
    *size = variable.size();
    return EFI_SUCCESS;
  }

  SETUP_SERVICES_PROTOCOL services_{};
};
