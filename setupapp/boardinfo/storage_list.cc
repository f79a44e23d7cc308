#include "setupapp/boardinfo/storage_list.h"

#include <array>

#include "engine/strings/format.h"
#include "post/boot/drive_names.h"
#include "post/boot/path_nodes.h"
#include "setupapp/boardinfo/markup.h"
#include "setupapp/session/session_state.h"
#include "uefi/ata.h"
#include "uefi/handles.h"
#include "uefi/pci.h"
#include "uefi/protocols/disk_info.h"

namespace setupapp {
namespace {

using engine::FormatText;
using uefi::ata::IdentifyData;

constexpr uefi::PciFunction kSataController = {.bus = 0, .device = 0x17, .function = 0};

struct StorageList {
  std::array<std::u16string, kStorageEntryCount> texts;
};

bool IsOnSataController(EFI_HANDLE disk) {
  const auto path = uefi::DevicePath::Of(disk);
  const auto node = path.Find(HARDWARE_DEVICE_PATH, HW_PCI_DP);
  return node && post::NodeAs<post::PciNode>(*node) ==
                     post::PciNode{.function = kSataController.function, .device = kSataController.device};
}

std::optional<uint64_t> PortOf(EFI_DISK_INFO_PROTOCOL& disk) {
  constexpr uint8_t kSubClassRegister = 0x0A;
  constexpr uint8_t kIdeSubClass = 1;
  uint32_t channel = 0;
  uint32_t device = 0;
  if (EFI_ERROR(disk.WhichIde(&disk, &channel, &device))) return std::nullopt;
  if (uefi::ReadPciConfig<uint8_t>(kSataController, kSubClassRegister) != kIdeSubClass) return channel;

  // In IDE mode the first two ports are the masters of the two channels.
  const uint64_t position = device + 2 * uint64_t{channel};
  return position == 1 ? 2 : position == 2 ? 1 : position;
}

std::u16string Describe(uint64_t port, const IdentifyData& drive) {
  constexpr uint64_t kTenthOfGigabyte = 100'000'000;
  const bool in_socket = port == 0 && post::IsFirstSataPortInM2Socket();
  const std::u16string start =
      FormatText(u"%s%s: %s%s", kLabelMarkup, in_socket ? u"M.2_1" : FormatText(u"P%d", port + 1),
                 kValueMarkup, drive.Model());
  const auto capacity = drive.Capacity();
  if (!capacity) return start + u" ATAPI";
  // A small drive in the boot list's units, rather than as 0.0GB.
  constexpr uint64_t kMebibyte = 1 << 20;
  if (*capacity < 10 * kTenthOfGigabyte) return start + FormatText(u" (%dMB)", *capacity / kMebibyte);
  const uint64_t tenths = *capacity / kTenthOfGigabyte;
  return start + FormatText(u" (%d.%dGB)", tenths / 10, tenths % 10);
}

}  // namespace

void BuildStorageList() {
  auto& texts = SessionState<StorageList>().texts;
  texts = {};
  for (const EFI_HANDLE handle : uefi::HandlesWith<EFI_DISK_INFO_PROTOCOL>()) {
    auto* disk = uefi::Get<EFI_DISK_INFO_PROTOCOL>(handle);
    if (!disk || !IsOnSataController(handle)) continue;
    const auto port = PortOf(*disk);
    alignas(uint64_t) IdentifyData drive = {};
    uint32_t size = sizeof(drive);
    if (port && *port < texts.size() && !EFI_ERROR(disk->Identify(disk, &drive, &size)))
      texts[*port] = Describe(*port, drive);
  }
}

const std::u16string& GetStorageText(size_t port) { return SessionState<StorageList>().texts[port]; }

}  // namespace setupapp
