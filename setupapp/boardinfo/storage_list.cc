#include "setupapp/boardinfo/storage_list.h"

#include <array>

#include "engine/strings/format.h"
#include "post/boot/drive_names.h"
#include "post/boot/path_nodes.h"
#include "setupapp/boardinfo/markup.h"
#include "setupapp/session/session_state.h"
#include "uefi/handles.h"
#include "uefi/pci.h"
#include "uefi/protocols/disk_info.h"

namespace setupapp {
namespace {

using engine::FormatText;

constexpr uefi::PciFunction kSataController = {.bus = 0, .device = 0x17, .function = 0};

struct StorageList {
  std::array<std::u16string, kStorageEntryCount> texts;
};

// A drive's answer to IDENTIFY DEVICE.
struct Identity {
  std::array<uint16_t, 256> words{};

  template <class T>
  T At(size_t word) const {
    return ByteReader(BytesOf(words)).Seek(word * sizeof(uint16_t)).Read<T>();
  }

  bool IsAtapi() const { return words[0] & 0x8000; }

  std::u16string Model() const {
    constexpr size_t kFirstWord = 27, kWordCount = 20;
    std::u16string model;
    for (const uint16_t pair : std::span(words).subspan(kFirstWord, kWordCount)) {
      model += static_cast<char16_t>(pair >> 8);
      model += static_cast<char16_t>(pair & 0xFF);
    }
    return post::WithoutTrailingBlanks(model.substr(0, model.find(u'\0')));
  }

  uint64_t Capacity() const {
    constexpr size_t kSectorsWord = 60, kFeaturesWord = 83, kLargeSectorsWord = 100, kSectorLayoutWord = 106,
                     kSectorWordsWord = 117;
    constexpr uint16_t kLargeAddresses = 1 << 10;
    constexpr uint16_t kLayoutMask = 0xD000, kValidAndLongSectors = 0x5000;
    constexpr uint64_t kUsualSectorSize = 512;

    if (!(words[kFeaturesWord] & kLargeAddresses)) return At<uint32_t>(kSectorsWord) * kUsualSectorSize;
    const bool long_sectors = (words[kSectorLayoutWord] & kLayoutMask) == kValidAndLongSectors;
    return At<uint64_t>(kLargeSectorsWord) *
           (long_sectors ? At<uint32_t>(kSectorWordsWord) * sizeof(uint16_t) : kUsualSectorSize);
  }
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

std::u16string Describe(uint64_t port, const Identity& drive) {
  constexpr uint64_t kTenthOfGigabyte = 100'000'000;
  const bool in_socket = port == 0 && post::IsFirstSataPortInM2Socket();
  const std::u16string start =
      FormatText(u"%s%s: %s%s", kLabelMarkup, in_socket ? u"M.2_1" : FormatText(u"P%d", port + 1),
                 kValueMarkup, drive.Model());
  if (drive.IsAtapi()) return start + u" ATAPI";
  const uint64_t tenths = drive.Capacity() / kTenthOfGigabyte;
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
    Identity drive;
    uint32_t size = sizeof(drive.words);
    if (port && *port < texts.size() && !EFI_ERROR(disk->Identify(disk, drive.words.data(), &size)))
      texts[*port] = Describe(*port, drive);
  }
}

const std::u16string& GetStorageText(size_t port) { return SessionState<StorageList>().texts[port]; }

}  // namespace setupapp
