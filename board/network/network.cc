#include "board/network/network.h"

#include "board/network/ip4_config.h"
#include "board/network/pppoe_encapsulation.h"
#include "uefi/handles.h"
#include "uefi/platform/setup_layout.h"
#include "uefi/protocols/ip4_config2.h"
#include "uefi/variables.h"

namespace board {

void InstallNetworkServices() {
  if (uefi::ReadVariableAs<uint8_t>(kNetworkStackName, kNetworkStackGuid) != 1) return;
  for (EFI_HANDLE controller : uefi::HandlesWith<EFI_IP4_CONFIG2_PROTOCOL>()) InstallIp4Config(controller);
  InstallPppoeEncapsulation();
}

}  // namespace board
