#include "update/net/usb_copy.h"

#include "uefi/device_path.h"
#include "uefi/file.h"
#include "uefi/handles.h"
#include "update/net/trace.h"

namespace update {
namespace {

// Only a drive on one of the chipset's own controllers counts.
bool IsUsbDrive(EFI_HANDLE volume) {
  const auto path = uefi::DevicePath::Of(volume);
  const auto nodes = path.Nodes();
  return nodes.size() >= 3 && nodes[0].Is(ACPI_DEVICE_PATH, ACPI_DP) &&
         nodes[1].Is(HARDWARE_DEVICE_PATH, HW_PCI_DP) && nodes[2].Is(MESSAGING_DEVICE_PATH, MSG_USB_DP);
}

}  // namespace

void CopyFileToUSB(const std::u16string& name, ByteSpan content) {
  constexpr uint64_t kCreate = EFI_FILE_MODE_CREATE | EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE;
  DebugPrint("CopyFileToUSB\ngStg2BackupFileNames1[0].FileName = %s\n", name);
  for (EFI_HANDLE volume : uefi::HandlesWith<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>()) {
    if (!IsUsbDrive(volume)) continue;
    const EFI_STATUS status = uefi::File::Root(volume).Open(name.c_str(), kCreate).Replace(content);
    DebugPrint("#4 FileHandleWrite Status = %r\n", status);
  }
}

}  // namespace update
