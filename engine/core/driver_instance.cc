#include "engine/core/driver_instance.h"

#include "uefi/handles.h"
#include "uefi/hob.h"
#include "uefi/protocols/hii_config_routing.h"
#include "uefi/protocols/hii_database.h"
#include "uefi/protocols/hii_font.h"
#include "uefi/protocols/hii_string.h"

namespace engine {

void DriverInstance::Enter(EFI_HANDLE image) {
  handles_.image = image;
  handles_.hob_list = uefi::FindConfigurationTable(uefi::kHobListGuid);
}

EFI_STATUS DriverInstance::LocateHiiProtocols() {
  handles_.hii_font = uefi::Locate<EFI_HII_FONT_PROTOCOL>();
  handles_.hii_database = uefi::Locate<EFI_HII_DATABASE_PROTOCOL>();
  handles_.hii_string = uefi::Locate<EFI_HII_STRING_PROTOCOL>();
  handles_.hii_config_routing = uefi::Locate<EFI_HII_CONFIG_ROUTING_PROTOCOL>();
  const DriverHandles& found = handles_;
  return found.hii_font && found.hii_database && found.hii_string && found.hii_config_routing ? EFI_SUCCESS
                                                                                              : EFI_NOT_FOUND;
}

}  // namespace engine
