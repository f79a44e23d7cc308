#include "engine/core/globals.h"

#include "uefi/handles.h"
#include "uefi/protocols/hii_config_routing.h"
#include "uefi/protocols/hii_database.h"
#include "uefi/protocols/hii_font.h"
#include "uefi/protocols/hii_string.h"

namespace engine {

EFI_STATUS LocateHiiProtocols() {
  HiiFont = uefi::Locate<EFI_HII_FONT_PROTOCOL>();
  HiiDatabase = uefi::Locate<EFI_HII_DATABASE_PROTOCOL>();
  HiiString = uefi::Locate<EFI_HII_STRING_PROTOCOL>();
  HiiConfigRouting = uefi::Locate<EFI_HII_CONFIG_ROUTING_PROTOCOL>();
  return HiiFont && HiiDatabase && HiiString && HiiConfigRouting ? EFI_SUCCESS : EFI_NOT_FOUND;
}

}  // namespace engine
