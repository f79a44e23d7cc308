// Another vendor's driver, legal but unkind: it publishes a form set of its own and stays resident while
// setup runs. Its ExtractConfig refuses the first read and then answers for only part of its store, its
// Callback reads and sets the browser's copy of the store from inside and asks for a reset, a submit or an
// exit where no form is there to take them, and two of its questions lie past the end of its store. What it
// is routed goes to the log.
#include <array>
#include <optional>
#include <string>

#include "board/forms/form_builder.h"
#include "board/launcher/debug_console.h"
#include "uefi/device_path.h"
#include "uefi/handles.h"
#include "uefi/protocols/form_browser2.h"
#include "uefi/protocols/hii_config_access.h"
#include "uefi/protocols/hii_config_routing.h"
#include "uefi/protocols/hii_database.h"
#include "uefi/text.h"

namespace {

using board::Log;

constexpr EFI_GUID kFormSetGuid = "6C1D6B2E-31F4-4E0B-9C57-4F2A8E1B7D30"_guid;
constexpr EFI_GUID kPathGuid = "6C1D6B2E-31F4-4E0B-9C57-4F2A8E1B7D31"_guid;
constexpr char kStoreName[] = "PeerStore";
constexpr char16_t kStoreName16[] = u"PeerStore";
constexpr uint16_t kStoreSize = 16;
// Each byte starts as this plus its offset, so that any byte written in its place can be told.
constexpr uint8_t kFirstByte = 0xA0;

// The only blocks that it ever answers for, whatever it is asked: the bytes between them are withheld.
constexpr char16_t kAnsweredBlocks[] = u"&OFFSET=0&WIDTH=4&OFFSET=8&WIDTH=8";
constexpr size_t kWithheldOffset = 4;
constexpr size_t kWithheldWidth = 4;

constexpr uint16_t kModeOffset = 2;
constexpr uint16_t kUntouchedOffset = 9;
constexpr uint16_t kModeQuestion = 0x100;
constexpr uint8_t kCalm = kFirstByte + kModeOffset;
constexpr uint8_t kRestless = 0x01;

// In a configuration string, a block's value is one number: its last byte comes first.
constexpr size_t kDigitsPerByte = 2;

using StoreBytes = std::array<uint8_t, kStoreSize>;

ByteVector BuildPackageList() {
  board::FormBuilder forms({.guid = kFormSetGuid, .title = u"Peer Driver"});
  const board::Store store = forms.BufferStore(kFormSetGuid, kStoreName, kStoreSize);
  forms.Form(1, u"Peer Driver", [&] {
    forms.OneOf({.prompt = u"Peer Mode",
                 .id = kModeQuestion,
                 .storage = store.At(kModeOffset),
                 .flags = EFI_IFR_FLAG_CALLBACK},
                {{u"Calm", kCalm}, {u"Restless", kRestless}});
    forms.Numeric({.prompt = u"Untouched Value", .storage = store.At(kUntouchedOffset)},
                  {.maximum = UINT8_MAX});
    forms.Numeric({.prompt = u"Withheld Value", .storage = store.At(kWithheldOffset + 1)},
                  {.maximum = UINT8_MAX});
    forms.Numeric({.prompt = u"Across The End", .storage = store.At(kStoreSize - 1)},
                  {.maximum = UINT16_MAX, .type = IfrType::kUint16});
    forms.Numeric({.prompt = u"Past The End", .storage = store.At(kStoreSize + 4)}, {.maximum = UINT8_MAX});
  });
  return forms.PackageList();
}

// The browser's copy of the store, asked for as drivers do: first its size, then its content.
std::optional<StoreBytes> GetBrowserData(EFI_FORM_BROWSER2_PROTOCOL& browser) {
  constexpr std::u16string_view kValueKey = u"&VALUE=";
  size_t size = 0;
  EFI_STATUS status = browser.BrowserCallback(&browser, &size, nullptr, true, &kFormSetGuid, kStoreName16);
  if (status != EFI_BUFFER_TOO_SMALL) {
    Log(u"peer: browser data unsized, status " + uefi::ToHex(status));
    return std::nullopt;
  }
  std::u16string text(size / sizeof(char16_t), u'\0');
  status = browser.BrowserCallback(&browser, &size, text.data(), true, &kFormSetGuid, kStoreName16);
  Log(u"peer: browser data " + std::u16string(text.c_str()) + u", status " + uefi::ToHex(status));
  size_t at = text.find(kValueKey);
  if (EFI_ERROR(status) || at == text.npos) return std::nullopt;

  StoreBytes store;
  at += kValueKey.size();
  for (auto byte = store.rbegin(); byte != store.rend(); ++byte, at += kDigitsPerByte) {
    *byte = uefi::ParseUnsigned(std::u16string_view(text).substr(at, kDigitsPerByte), 16).value_or(0);
  }
  return store;
}

// As many drivers do, it sets its whole buffer, with zeros for the bytes that it did not give.
void SetBrowserData(EFI_FORM_BROWSER2_PROTOCOL& browser, StoreBytes store) {
  std::fill_n(store.begin() + kWithheldOffset, kWithheldWidth, 0);
  std::u16string text = u"OFFSET=0&WIDTH=" + uefi::ToHex(store.size()) + u"&VALUE=";
  for (auto byte = store.rbegin(); byte != store.rend(); ++byte) text += uefi::ToHex(*byte, kDigitsPerByte);
  size_t size = ElementBytes(text).size() + sizeof(char16_t);
  const EFI_STATUS status =
      browser.BrowserCallback(&browser, &size, text.data(), false, &kFormSetGuid, kStoreName16);
  Log(u"peer: set browser data, status " + uefi::ToHex(status));
}

class PeerDriver : public EFI_HII_CONFIG_ACCESS_PROTOCOL {
 public:
  PeerDriver() {
    ExtractConfig = uefi::Method<&PeerDriver::Extract>;
    RouteConfig = uefi::Method<&PeerDriver::Route>;
    Callback = uefi::Method<&PeerDriver::CallBack>;
    for (size_t i = 0; i < store_.size(); ++i) store_[i] = kFirstByte + i;

    path_.Append({HARDWARE_DEVICE_PATH, HW_VENDOR_DP, BytesOf(kPathGuid)});
    EFI_HANDLE handle = nullptr;
    uefi::Install(handle, path_.get());
    uefi::Install<EFI_HII_CONFIG_ACCESS_PROTOCOL>(handle, this);
    auto* database = uefi::Locate<EFI_HII_DATABASE_PROTOCOL>();
    EFI_HII_HANDLE hii_handle = nullptr;
    const EFI_STATUS status =
        database->NewPackageList(database, BuildPackageList().data(), handle, &hii_handle);
    Log(u"peer: published, status " + uefi::ToHex(status));
  }

 private:
  EFI_STATUS Extract(const char16_t* request, const char16_t** progress, char16_t** results) {
    *progress = request;
    if (!request) return EFI_INVALID_PARAMETER;
    // It is not ready the first time, as a device that is still starting may be.
    if (++reads_ == 1) {
      Log(u"peer: refused a read");
      return EFI_DEVICE_ERROR;
    }
    const std::u16string_view asked(request);
    const std::u16string answered =
        std::u16string(asked.substr(0, asked.find(u"&OFFSET="))) + kAnsweredBlocks;
    auto* routing = uefi::Locate<EFI_HII_CONFIG_ROUTING_PROTOCOL>();
    const char16_t* answered_progress = nullptr;
    const EFI_STATUS status = routing->BlockToConfig(routing, answered.c_str(), store_.data(), store_.size(),
                                                     results, &answered_progress);
    *progress = request + asked.size();
    return status;
  }

  EFI_STATUS Route(const char16_t* configuration, const char16_t** progress) {
    *progress = configuration;
    if (!configuration) return EFI_INVALID_PARAMETER;
    Log(u"peer: routed " + std::u16string(configuration));
    auto* routing = uefi::Locate<EFI_HII_CONFIG_ROUTING_PROTOCOL>();
    size_t size = store_.size();
    return routing->ConfigToBlock(routing, configuration, store_.data(), &size, progress);
  }

  EFI_STATUS CallBack(EFI_BROWSER_ACTION action, EFI_QUESTION_ID question, uint8_t, EFI_IFR_TYPE_VALUE*,
                      EFI_BROWSER_ACTION_REQUEST* request) {
    Log(u"peer: callback " + uefi::ToHex(action) + u" of " + uefi::ToHex(question));
    auto* browser = uefi::Locate<EFI_FORM_BROWSER2_PROTOCOL>();
    if (!browser) return EFI_UNSUPPORTED;
    switch (action) {
      case EFI_BROWSER_ACTION_FORM_OPEN:
        if (const auto store = GetBrowserData(*browser)) SetBrowserData(*browser, *store);
        *request = EFI_BROWSER_ACTION_REQUEST_RESET;
        return EFI_SUCCESS;
      // It leaves the value as it was given.
      case EFI_BROWSER_ACTION_RETRIEVE:
        *request = EFI_BROWSER_ACTION_REQUEST_SUBMIT;
        return EFI_SUCCESS;
      case EFI_BROWSER_ACTION_CHANGING:
        if (const auto store = GetBrowserData(*browser)) SetBrowserData(*browser, *store);
        return EFI_SUCCESS;
      case EFI_BROWSER_ACTION_FORM_CLOSE:
        GetBrowserData(*browser);
        *request = EFI_BROWSER_ACTION_REQUEST_EXIT;
        return EFI_SUCCESS;
      default:
        return EFI_UNSUPPORTED;
    }
  }

  StoreBytes store_;
  size_t reads_ = 0;
  uefi::DevicePath path_;
};

}  // namespace

extern "C" EFI_STATUS EFIAPI ImageMain(EFI_HANDLE, EFI_SYSTEM_TABLE* system_table) {
  uefi::Attach(system_table);
  // A driver that returns success stays resident, and so must its interface.
  static PeerDriver driver;
  return EFI_SUCCESS;
}
