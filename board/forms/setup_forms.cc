#include "board/forms/setup_forms.h"

#include <algorithm>

#include "board/forms/oc_profile.h"
#include "board/forms/platform_language.h"
#include "board/forms/sata_mode.h"
#include "board/forms/tabs/tabs.h"
#include "board/forms/translations.h"
#include "uefi/device_path.h"
#include "uefi/handles.h"
#include "uefi/platform/board_forms.h"
#include "uefi/platform/setup_services.h"
#include "uefi/protocols/hii_config_access.h"
#include "uefi/protocols/hii_config_routing.h"
#include "uefi/protocols/hii_database.h"
#include "uefi/protocols/hii_string.h"
#include "uefi/variables.h"

namespace board {
namespace {

// Above every prompt that setup knows by its id.
constexpr EFI_STRING_ID kFirstFreeString = 8000;

void Tabs(Menu& menu) {
  using namespace board_form;
  // clang-format off
  menu.SubMenu(kFavourites, u"My Favorites", u"The settings that you use most.",         [](Menu&) {});
  menu.SubMenu(kMain,       u"Main",         u"Language, date, time and passwords.",     MainTab);
  menu.SubMenu(kTuning,     u"Tuning",       u"Clocks, memory timings and voltages.",    TuningTab);
  menu.SubMenu(kAdvanced,   u"Advanced",     u"The processor, the chipset and devices.", AdvancedTab);
  menu.SubMenu(kMonitor,    u"Monitor",      u"Temperatures, voltages and fans.",        MonitorTab);
  menu.SubMenu(kBoot,       u"Boot",         u"What is started, and how.",               BootTab);
  menu.SubMenu(kTool,       u"Tool",         u"Firmware update and other tools.",        ToolTab);
  menu.SubMenu(kExit,       u"Exit",         u"Save, discard, or load defaults.",        ExitTab);
  // clang-format on
}

void PublishSettings(const Menu& menu) {
  menu.standard().CreateMissingVariables();
  // They are made anew at every start, so they need not take room in flash.
  WriteIfDifferent(u"StdDefaults", kDefaultImagesGuid, uefi::kVolatile, menu.standard().Image());
  WriteIfDifferent(u"MfgDefaults", kDefaultImagesGuid, uefi::kVolatile, menu.manufacturing().Image());

  if (!uefi::ReadVariable(kOneClickSetupName, kOneClickSetupGuid)) {
    uefi::WriteVariable(kOneClickSetupName, kOneClickSetupGuid, uefi::kPersistent,
                        ByteVector(kOneClickSetupSize));
  }
  ReconcileSataMode();
}

// A "Setup" written by an older firmware may be shorter: the settings that it lacks take their defaults.
ByteVector StoredSetup(ByteSpan defaults) {
  ByteVector setup = uefi::ReadVariable(kSetupName, kSetupGuid).value_or(ByteVector());
  const size_t stored = std::min(setup.size(), defaults.size());
  setup.resize(kSetupSize);
  uefi::StoreBytes(setup, stored, defaults.subspan(stored));
  return setup;
}

// "Setup" is the form set's only buffer store, so every request that is routed here is for it.
class SetupForms : public EFI_HII_CONFIG_ACCESS_PROTOCOL {
 public:
  SetupForms(EFI_HII_DATABASE_PROTOCOL& database, ByteSpan package_list, ByteVector defaults)
      : defaults_(std::move(defaults)) {
    ExtractConfig = uefi::Method<&SetupForms::Extract>;
    RouteConfig = uefi::Method<&SetupForms::Route>;
    Callback = uefi::Method<&SetupForms::CallBack>;

    path_.Append({HARDWARE_DEVICE_PATH, HW_VENDOR_DP, BytesOf(kBoardFormSetGuid)});
    EFI_HANDLE handle = nullptr;
    uefi::Install(handle, path_.get());
    uefi::Install<EFI_HII_CONFIG_ACCESS_PROTOCOL>(handle, this);
    database.NewPackageList(&database, package_list.data(), handle, &hii_handle_);
  }

 private:
  EFI_STATUS Extract(const char16_t* request, const char16_t** progress, char16_t** results) {
    *progress = request;
    if (!request) return EFI_NOT_FOUND;
    const ByteVector setup = StoredSetup(defaults_);
    return routing_->BlockToConfig(routing_, request, setup.data(), setup.size(), results, progress);
  }

  EFI_STATUS Route(const char16_t* configuration, const char16_t** progress) {
    ByteVector setup = StoredSetup(defaults_);
    size_t size = setup.size();
    EFI_STATUS status = routing_->ConfigToBlock(routing_, configuration, setup.data(), &size, progress);
    if (EFI_ERROR(status)) return status;

    status = uefi::WriteVariable(kSetupName, kSetupGuid, InfoOf(StoreName::kSetup).attributes, setup);
    ReconcileSataMode();
    return status;
  }

  // EFI_UNSUPPORTED leaves a question's value, and its default, to setup.
  EFI_STATUS CallBack(EFI_BROWSER_ACTION action, EFI_QUESTION_ID question, uint8_t, EFI_IFR_TYPE_VALUE*,
                      EFI_BROWSER_ACTION_REQUEST*) {
    if (action == EFI_BROWSER_ACTION_RETRIEVE || action == EFI_BROWSER_ACTION_CHANGING) ShowReading(question);
    if (action != EFI_BROWSER_ACTION_CHANGED || question != kOcProfileQuestion) return EFI_UNSUPPORTED;

    const auto* services = uefi::Locate<SETUP_SERVICES_PROTOCOL>();
    return services ? services->LaunchOcProfile(ProvideOcProfile) : EFI_NOT_READY;
  }

  // Setting a string copies its whole package, so only the language in use gets the reading.
  void ShowReading(EFI_QUESTION_ID question) {
    const auto reading = ReadSensorRow(question);
    if (!reading) return;
    const auto set = [&](const char* language) {
      return strings_->SetString(strings_, hii_handle_, reading->string, language, reading->text.c_str(),
                                 nullptr);
    };
    const ByteVector language =
        uefi::ReadVariable(u"PlatformLang", EFI_GLOBAL_VARIABLE).value_or(ByteVector());
    if (EFI_ERROR(set(ByteReader(language).AsciiField(language.size()).c_str()))) set("en-US");
  }

  const ByteVector defaults_;
  EFI_HII_CONFIG_ROUTING_PROTOCOL* routing_ = uefi::Locate<EFI_HII_CONFIG_ROUTING_PROTOCOL>();
  EFI_HII_STRING_PROTOCOL* strings_ = uefi::Locate<EFI_HII_STRING_PROTOCOL>();
  uefi::DevicePath path_;
  EFI_HII_HANDLE hii_handle_ = nullptr;
};

}  // namespace

void InstallSetupForms() {
  FormBuilder forms({.guid = kBoardFormSetGuid,
                     .title = u"Setup",
                     .help = u"The motherboard's settings.",
                     .form_class = kBoardFormSetClass,
                     .first_string_id = kFirstFreeString});
  AddTranslations(forms.strings());
  Menu menu(forms);
  menu.Write(Tabs);
  PublishSettings(menu);
  PublishLanguages();

  if (auto* database = uefi::Locate<EFI_HII_DATABASE_PROTOCOL>()) {
    static SetupForms driver(*database, forms.PackageList(), ToVector(menu.standard().Of(StoreName::kSetup)));
  }
}

}  // namespace board
