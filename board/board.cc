#include "board/board.h"

#include "board/boot/boot_options.h"
#include "board/boot/secure_drive.h"
#include "board/chipset/chipset.h"
#include "board/chipset/overclocking.h"
#include "board/chipset/pcie_slots.h"
#include "board/chipset/tuning_estimate.h"
#include "board/console/console.h"
#include "board/flash/authenticode.h"
#include "board/flash/flash_service.h"
#include "board/forms/setup_forms.h"
#include "board/keyboard/on_screen_keyboard.h"
#include "board/network/network.h"
#include "board/pictures/picture_service.h"
#include "board/pointer/pointer.h"
#include "board/raid/raid_driver.h"
#include "board/sata/sata_bus.h"
#include "board/sensors/fans.h"
#include "board/sensors/hardware_monitor.h"
#include "board/sensors/memory.h"

namespace board {

void InstallServices([[maybe_unused]] EFI_HANDLE image, std::span<const GraphicsCard> cards) {
  // A service may rely on those above it.
  FitGraphicsCards(cards);
  InstallChipset();
  InstallOcPlatform();
  InstallGraphicsCards();
  InstallSetupForms();
  InstallTuningEstimate();
  InstallRaidDriver();
  InstallConsoleServices();
  InstallPointerService();
  InstallOnScreenKeyboard();
  InstallPictureService();
  InstallMemoryServices();
  InstallFanControl();
  InstallHardwareMonitor();
  InstallSecureDrive();
  InstallNetworkServices();
  InstallSataBus();
  InstallSignaturePolicy();
  InstallFlashService();
  UpdateBootOptions();
}

}  // namespace board
