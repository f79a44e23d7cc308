#include "board/sata/sata_bus.h"

#include <string_view>
#include <utility>

#include "uefi/ata.h"
#include "uefi/handles.h"
#include "uefi/platform/sata_bus.h"
#include "uefi/platform/tool_variables.h"
#include "uefi/variables.h"

namespace board {
namespace {

using namespace uefi::ata;

constexpr uint16_t kSolidState = IdentifyData::kNonRotating;
constexpr size_t kEraseMicroseconds = 4'000'000;
// Of the locked drive, whose owner has forgotten it.
constexpr Password kForgottenPassword = {"forgotten"};

struct DriveModel {
  std::string_view name;
  std::string_view serial_number;
  uint64_t bytes;
  uint16_t security;
  uint16_t rotation_rate;
};

// In the order of their ports.
constexpr DriveModel kModels[] = {
    {"Sample SSD 500", "S500-0001", 500'107'862'016, kSupported, kSolidState},
    {"Sample SSD 250", "S250-0002", 250'059'350'016, kSupported | kFrozen, kSolidState},
    {"Sample SSD 1000 Pro", "S1000-0003", 1'000'204'886'016, kSupported | kEnabled | kLocked, kSolidState},
    {"Sample SSD 128 Basic", "S128-0004", 128'035'676'160, 0, kSolidState},
    {"Sample HDD 2000", "H2000-0005", 2'000'398'934'016, kSupported, 7200},
};

void StoreText(std::span<char> field, std::string_view text) {
  for (size_t i = 0; i < field.size(); ++i) field[i ^ 1] = i < text.size() ? text[i] : ' ';
}

class Drive : public SATA_DEVICE {
 public:
  void PowerUp(const DriveModel& model, bool thawed) {
    kind = kKindDisk;
    StoreText(identity_.model, model.name);
    StoreText(identity_.serial_number, model.serial_number);
    identity_.command_sets = IdentifyData::k48BitAddresses;
    identity_.sectors_48_bit = model.bytes / kSectorSize;
    identity_.erase_time = 1;
    identity_.rotation_rate = model.rotation_rate;
    SetSecurity(thawed ? model.security & ~kFrozen : model.security);
  }

  // False when the drive aborts the command.
  bool Run(uint8_t command, MutableByteSpan data) {
    const bool prepared = std::exchange(prepared_, false);
    if (command == kIdentifyDevice) return uefi::StoreBytes(data, 0, BytesOf(identity_));
    if (!Is(kSupported) || Is(kFrozen)) return false;
    if (command == kSecurityErasePrepare) return prepared_ = true;
    if (data.size() != sizeof(PasswordBlock)) return false;

    const Password password = ByteReader(data).Read<PasswordBlock>().password;
    const bool matches = Is(kEnabled) && password == password_;
    if (command == kSecuritySetPassword && !Is(kLocked)) {
      password_ = password;
      SetSecurity(kSupported | kEnabled);
    } else if (command == kSecurityEraseUnit && prepared && matches) {
      gBS->Stall(kEraseMicroseconds);
      SetSecurity(kSupported);
    } else if (command == kSecurityDisablePassword && !Is(kLocked) && matches) {
      SetSecurity(kSupported);
    } else {
      return false;
    }
    return true;
  }

 private:
  bool Is(Security state) const { return identity_.security_status & state; }

  void SetSecurity(uint16_t status) {
    identity_.security_status = status;
    uefi::StoreBytes(identify_data, 0, BytesOf(identity_));
  }

  IdentifyData identity_;
  Password password_ = kForgottenPassword;
  bool prepared_ = false;
};

EFI_STATUS EFIAPI RunCommand(SATA_DEVICE* device, ATA_COMMAND_BLOCK* block) {
  const MutableByteSpan data(static_cast<uint8_t*>(block->data), block->data_size);
  return static_cast<Drive*>(device)->Run(block->command, data) ? EFI_SUCCESS : EFI_DEVICE_ERROR;
}

EFI_STATUS EFIAPI RunDataCommand(SATA_DEVICE* device, ATA_COMMAND_BLOCK* block, BOOLEAN to_drive) {
  const bool reads = block->command == kIdentifyDevice;
  return reads == !to_drive ? RunCommand(device, block) : EFI_INVALID_PARAMETER;
}

// The interface and its drives. A command reaches its drive through the device it names.
struct SataBus {
  SATA_BUS_INTERFACE_PROTOCOL bus{};
  Drive drives[std::size(kModels)];
};

}  // namespace

void InstallSataBus() {
  // Installed for good, it lives as long as the driver.
  static SataBus& sata = *new SataBus();
  const bool thawed = uefi::ReadVariableAs<uint8_t>(kSecureEraseName, kSecureEraseGuid).value_or(0);
  SATA_BUS_INTERFACE_PROTOCOL& bus = sata.bus;
  bus.DataCommand = RunDataCommand;
  bus.NonDataCommand = RunCommand;
  for (uint8_t port = std::size(sata.drives); port-- > 0;) {
    Drive& drive = sata.drives[port];
    drive.port = port;
    drive.commands = &bus;
    drive.link.next = std::exchange(bus.devices, &drive.link);
    drive.PowerUp(kModels[port], thawed);
  }
  uefi::InstallOnNewHandle(&bus);
}

}  // namespace board
