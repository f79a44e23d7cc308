/*
 * Builds each device path by appending nodes of a type, a subtype and a packed payload, with the
 * PCI path as the root of the USB and SATA ones, so that a change to it reaches those too.
 */
#include "tests/fake_firmware/device_paths.h"

#include "tests/fake_firmware/bytes.h"

namespace fake {

uefi::DevicePath PciPath(uint8_t device, uint8_t function) {
  constexpr uint32_t kPciRootId = 0x0A0341D0;
  return uefi::DevicePath()
      .Append({ACPI_DEVICE_PATH, ACPI_DP, Pack(kPciRootId, uint32_t{0})})
      .Append({HARDWARE_DEVICE_PATH, HW_PCI_DP, Pack(function, device)});
}

uefi::DevicePath UsbControllerPath() {
  constexpr uint8_t kController = 0x14;
  return PciPath(kController);
}

uefi::DevicePath UsbPath(uint8_t port) {
  constexpr uint8_t kInterface = 0;
  return UsbControllerPath().Append({MESSAGING_DEVICE_PATH, MSG_USB_DP, Pack(port, kInterface)});
}

uefi::DevicePath SataPath(uint16_t port) {
  constexpr uint8_t kController = 0x1F, kFunction = 2;
  constexpr uint16_t kNoMultiplier = 0xFFFF, kUnit = 0;
  return PciPath(kController, kFunction)
      .Append({MESSAGING_DEVICE_PATH, MSG_SATA_DP, Pack(port, kNoMultiplier, kUnit)});
}

uefi::DevicePath VendorPath(const EFI_GUID& guid) {
  return uefi::DevicePath().Append({HARDWARE_DEVICE_PATH, HW_VENDOR_DP, BytesOf(guid)});
}

// The disk comes by value, so the caller's own path is left as it was. Start and length are the
// same for every number, so two partitions of a disk differ in number and signature alone.
uefi::DevicePath PartitionPath(uefi::DevicePath disk, uint8_t number) {
  constexpr uint64_t kFirstBlock = 2048, kBlocks = 131072;
  constexpr uint8_t kGpt = 2, kSignatureIsGuid = 2;
  std::array<uint8_t, sizeof(EFI_GUID)> signature;
  signature.fill(number);
  return disk.Append({MEDIA_DEVICE_PATH, MEDIA_HARDDRIVE_DP,
                      Pack(uint32_t{number}, kFirstBlock, kBlocks, signature, kGpt, kSignatureIsGuid)});
}

}  // namespace fake
