#include "board/raid/raid_driver.h"

#include <utility>

#include "board/raid/disk_array.h"
#include "board/raid/raid_forms.h"
#include "uefi/device_path.h"
#include "uefi/handles.h"
#include "uefi/platform/setup_layout.h"
#include "uefi/protocols/form_browser2.h"
#include "uefi/protocols/hii_config_routing.h"
#include "uefi/protocols/hii_database.h"
#include "uefi/protocols/hii_string.h"
#include "uefi/text.h"
#include "uefi/variables.h"

namespace board {
namespace {

using namespace rst;
using StoreBytes = std::array<uint8_t, kRaidStoreSize>;

// In a configuration string, the store is one number: its last byte comes first.
constexpr size_t kDigitsPerByte = 2;

std::optional<StoreBytes> GetBrowserData(EFI_FORM_BROWSER2_PROTOCOL& browser) {
  constexpr std::u16string_view kValueKey = u"&VALUE=";
  std::u16string text(2 * kDigitsPerByte * kRaidStoreSize, u'\0');
  size_t size = ElementBytes(text).size();
  if (EFI_ERROR(browser.BrowserCallback(&browser, &size, text.data(), true, &kConfigGuid, kStoreName)))
    return std::nullopt;
  size_t at = text.find(kValueKey);
  if (at == text.npos) return std::nullopt;

  StoreBytes store;
  at += kValueKey.size();
  for (auto byte = store.rbegin(); byte != store.rend(); ++byte, at += kDigitsPerByte) {
    *byte = uefi::ParseUnsigned(std::u16string_view(text).substr(at, kDigitsPerByte), 16).value_or(0);
  }
  return store;
}

EFI_STATUS SetBrowserData(EFI_FORM_BROWSER2_PROTOCOL& browser, const StoreBytes& store) {
  std::u16string text = u"OFFSET=0&WIDTH=" + uefi::ToHex(store.size()) + u"&VALUE=";
  for (auto byte = store.rbegin(); byte != store.rend(); ++byte) text += uefi::ToHex(*byte, kDigitsPerByte);
  size_t size = ElementBytes(text).size() + sizeof(char16_t);
  return browser.BrowserCallback(&browser, &size, text.data(), false, &kConfigGuid, kStoreName);
}

void ShowDisksAndVolumes(StoreBytes& store) {
  const ArrayVolumes volumes = ReadVolumes();
  store[kAllDiskSet] = kAllArrayDisks;
  store[kAvailableDiskSet] = FreeDisks();
  store[kVolumeSet] = 0;
  for (uint8_t i = 0; i < kVolumeCount; ++i) store[kVolumeSet] |= volumes[i].disks ? Bit(i) : 0;
}

void StartNewVolume(StoreBytes& store) {
  store[kLevelByte] = kRaid0;
  store[kStripSizeByte] = kStandardStripKilobytes;
}

bool CreateVolume(StoreBytes& store) {
  ArrayVolume volume = {.level = store[kLevelByte]};
  for (uint8_t port = 0; port < kPortCount; ++port) {
    if (std::exchange(store[kSelectionBytes + port], kNotSelected) == kSelected) volume.disks |= Bit(port);
  }
  return AddVolume(volume);
}

class RaidDriver : public EFI_HII_CONFIG_ACCESS_PROTOCOL {
 public:
  explicit RaidDriver(EFI_HII_DATABASE_PROTOCOL& database) {
    ExtractConfig = uefi::Method<&RaidDriver::Extract>;
    RouteConfig = uefi::Method<&RaidDriver::Route>;
    Callback = uefi::Method<&RaidDriver::CallBack>;

    path_.Append({HARDWARE_DEVICE_PATH, HW_VENDOR_DP, BytesOf(kPathGuid)});
    EFI_HANDLE handle = nullptr;
    uefi::Install(handle, path_.get());
    uefi::Install<EFI_HII_CONFIG_ACCESS_PROTOCOL>(handle, this);
    database.NewPackageList(&database, BuildRaidPackageList().data(), handle, &hii_handle_);
  }

 private:
  EFI_STATUS Extract(const char16_t* request, const char16_t** progress, char16_t** results) {
    *progress = request;
    if (!request) return EFI_NOT_FOUND;
    StoreBytes store = {};
    StartNewVolume(store);
    ShowDisksAndVolumes(store);
    auto* routing = uefi::Locate<EFI_HII_CONFIG_ROUTING_PROTOCOL>();
    return routing->BlockToConfig(routing, request, store.data(), store.size(), results, progress);
  }

  // The store holds only a form that is being filled in, so there is nothing to save.
  EFI_STATUS Route(const char16_t* configuration, const char16_t** progress) {
    *progress = configuration + std::u16string_view(configuration).size();
    return EFI_SUCCESS;
  }

  EFI_STATUS CallBack(EFI_BROWSER_ACTION action, EFI_QUESTION_ID question, uint8_t, EFI_IFR_TYPE_VALUE*,
                      EFI_BROWSER_ACTION_REQUEST*) {
    if (action != EFI_BROWSER_ACTION_CHANGING && action != EFI_BROWSER_ACTION_FORM_OPEN)
      return EFI_UNSUPPORTED;
    auto* browser = uefi::Locate<EFI_FORM_BROWSER2_PROTOCOL>();
    const std::optional<StoreBytes> before = browser ? GetBrowserData(*browser) : std::nullopt;
    if (!before) return EFI_NOT_READY;

    StoreBytes store = *before;
    if (action == EFI_BROWSER_ACTION_CHANGING && !Press(question, store)) return EFI_INVALID_PARAMETER;
    ShowDisksAndVolumes(store);
    return store == *before ? EFI_SUCCESS : SetBrowserData(*browser, store);
  }

  bool Press(uint16_t question, StoreBytes& store) {
    if (question == kCreateQuestion) return CreateVolume(store);
    if (question == kDeleteVolumeQuestion) return open_volume_ && DeleteVolume(*open_volume_);
    if (question == kNewVolumeQuestion) StartNewVolume(store);
    for (uint8_t i = 0; i < kVolumeCount; ++i) {
      if (question == NthQuestion(kVolumeQuestions, i)) OpenVolume(i, store);
    }
    for (uint8_t port = 0; port < kPortCount; ++port) {
      if (question == NthQuestion(kDiskQuestions, port) || question == NthQuestion(kMemberQuestions, port)) {
        OpenDisk(kArrayDisks[port]);
      }
    }
    return true;
  }

  void OpenVolume(uint8_t index, StoreBytes& store) {
    const ArrayVolume volume = ReadVolumes()[index];
    open_volume_ = index;
    store[kMemberDiskSet] = volume.disks;
    SetString(kVolumeName, RaidVolumeName(index));
    SetString(kVolumeLevel, RaidLevelName(volume.level));
    SetString(kVolumeSize, SizeText(volume));
  }

  void OpenDisk(const ArrayDisk& disk) {
    SetString(kPortAddress, disk.address);
    SetString(kDiskModel, disk.model);
    SetString(kDiskSize, SizeText(disk));
    SetString(kPortType, disk.port_type);
  }

  void SetString(EFI_STRING_ID id, const std::u16string& text) {
    auto* strings = uefi::Locate<EFI_HII_STRING_PROTOCOL>();
    strings->SetString(strings, hii_handle_, id, "en-US", text.c_str(), nullptr);
  }

  uefi::DevicePath path_;
  EFI_HII_HANDLE hii_handle_ = nullptr;
  std::optional<uint8_t> open_volume_;
};

}  // namespace

void InstallRaidDriver() {
  const ByteVector setup = uefi::ReadVariable(kSetupName, kSetupGuid).value_or(ByteVector());
  if (ByteReader(setup).Seek(setup_field::kSataMode).U8() != kSataRaid) return;
  if (auto* database = uefi::Locate<EFI_HII_DATABASE_PROTOCOL>()) static RaidDriver driver(*database);
}

}  // namespace board
