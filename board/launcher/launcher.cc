// Plays the part of a motherboard's firmware core on QEMU's stock firmware: brings up the devices and the
// board's services, has the setup driver dispatched from its volume, and hands the boot over to it.
#include "board/board.h"
#include "board/flash/boot_mode.h"
#include "board/launcher/debug_console.h"
#include "board/launcher/dxe_services.h"
#include "board/launcher/qemu_files.h"
#include "uefi/event.h"
#include "uefi/handles.h"
#include "uefi/platform/flash_update.h"
#include "uefi/platform/post_manager.h"
#include "uefi/protocols/loaded_image.h"
#include "uefi/protocols/simple_text_output.h"

namespace board {
namespace {

// Holds firmware volumes, one after the other.
constexpr std::string_view kVolumesFile = "opt/velk/volumes";
// What a flash-update boot finds in memory.
constexpr std::string_view kCapsuleFile = "opt/velk/capsule";
constexpr size_t kVolumeLengthOffset = 32;

// The launcher must not return: it would be unloaded with the board's services still installed.
[[noreturn]] void Stop(const std::u16string& reason) {
  Log(u"launcher: stopped: " + reason);
  gST->ConOut->OutputString(gST->ConOut, reason.c_str());
  for (;;) asm volatile("hlt");
}

// With these lines, the address of a crash can be looked up in the image's ELF file.
void LogImage(const EFI_LOADED_IMAGE_PROTOCOL& image) {
  Log(u"launcher: image at " + uefi::ToHex(reinterpret_cast<uintptr_t>(image.ImageBase)) + u" size " +
      uefi::ToHex(image.ImageSize));
}

void LogFirmwareVersion() {
  const FLASH_UPDATE_DATA& firmware = *uefi::Locate<FLASH_UPDATE_PROTOCOL>()->Data;
  Log(u"launcher: firmware version " +
      uefi::ToUcs2(std::string(firmware.VersionMajor) + firmware.VersionMinor));
}

// Logs every image that is loaded while it exists.
class LoadLogger {
 public:
  LoadLogger() {
    // A new registration first yields the images that were there before.
    while (NextImage()) continue;
  }

 private:
  const EFI_LOADED_IMAGE_PROTOCOL* NextImage() const {
    void* image = nullptr;
    gBS->LocateProtocol(&EFI_LOADED_IMAGE_PROTOCOL::kGuid, on_load_.registration(), &image);
    return static_cast<EFI_LOADED_IMAGE_PROTOCOL*>(image);
  }

  uefi::Event on_load_ = uefi::Event::OnProtocol(EFI_LOADED_IMAGE_PROTOCOL::kGuid, [this] {
    while (const auto* image = NextImage()) LogImage(*image);
  });
};

void DispatchVolumes(ByteSpan volumes) {
  const LoadLogger logger;
  auto& dxe = *static_cast<EFI_DXE_SERVICES*>(uefi::FindConfigurationTable(EFI_DXE_SERVICES::kGuid));
  for (ByteReader in(volumes); in.remaining() > 0;) {
    ByteReader header = in;
    header.Skip(kVolumeLengthOffset);
    const ByteSpan volume = in.Bytes(header.U64());
    EFI_HANDLE handle = nullptr;
    if (volume.empty() || EFI_ERROR(dxe.ProcessFirmwareVolume(volume.data(), volume.size(), &handle))) {
      Stop(u"A firmware volume is damaged.");
    }
    dxe.Dispatch();
  }
}

[[noreturn]] void Launch(EFI_HANDLE image) {
  LogImage(*uefi::Get<EFI_LOADED_IMAGE_PROTOCOL>(image));

  // The stock boot manager allows a boot option five minutes, and setup may be open for longer.
  gBS->SetWatchdogTimer(0, 0, 0, nullptr);
  uefi::ConnectAllControllers();
  InstallServices(image);
  LogFirmwareVersion();

  const uefi::Buffer capsule = ReadQemuFile(kCapsuleFile).value_or(uefi::Buffer());
  if (const uint32_t mode = TakeRequestedBootMode()) PresentBootMode(mode, capsule);

  const auto volumes = ReadQemuFile(kVolumesFile);
  if (!volumes) Stop(u"The firmware volumes cannot be read.");
  DispatchVolumes(*volumes);

  auto* post_manager = uefi::Locate<POST_MANAGER_PROTOCOL>();
  if (!post_manager) Stop(u"The setup driver has not started.");
  Log(u"launcher: handshake");
  // The handshake returns only to ask for the devices that a fast boot left out.
  for (;;) {
    post_manager->BootFlowHandshake();
    uefi::ConnectAllControllers();
  }
}

}  // namespace
}  // namespace board

extern "C" EFI_STATUS EFIAPI ImageMain(EFI_HANDLE image, EFI_SYSTEM_TABLE* system_table) {
  uefi::Attach(system_table);
  board::Launch(image);
}
