// The sample board's form set, as the real engine sees it.
#include <gmock/gmock.h>

#include <algorithm>
#include <map>

#include "board/forms/fields.h"
#include "board/forms/oc_profile.h"
#include "board/forms/sata_mode.h"
#include "engine/browser/setup_entry.h"
#include "engine/core/driver_instance.h"
#include "engine/data/model.h"
#include "engine/ifr/conditions.h"
#include "engine/ifr/question.h"
#include "engine/ifr/value.h"
#include "engine/strings/hii_strings.h"
#include "engine/variables/cache.h"
#include "engine/variables/defaults.h"
#include "engine/variables/save.h"
#include "tests/fake_firmware/failure.h"
#include "tests/support/driver_test.h"
#include "uefi/platform/board_forms.h"
#include "uefi/pool.h"
#include "uefi/variables.h"

namespace {

using namespace engine;
using namespace setup_field;
using enum ConditionResult;
using testing::ElementsAre;
using testing::ElementsAreArray;

class BoardForms : public DriverTest {
 protected:
  void Prepare() {
    ASSERT_EQ(StartDriver(), EFI_SUCCESS);
    ASSERT_EQ(PrepareSetupVariables(), EFI_SUCCESS);
  }

  static std::vector<CONTROL_RECORD*> Controls() {
    std::vector<CONTROL_RECORD*> all;
    for (const auto& page : Pages()) {
      if (GetFormSetGuid(*page) == kBoardFormSetGuid)
        all.insert(all.end(), page->controls.begin(), page->controls.end());
    }
    return all;
  }

  static std::string Prompt(const CONTROL_RECORD& control) {
    return fake::ToUtf8(GetHiiString(control.hii_handle, control.prompt).value_or(u""));
  }

  // The last, which is the question where a link has the same prompt.
  static CONTROL_RECORD& Control(std::string_view prompt) {
    CONTROL_RECORD* found = nullptr;
    for (CONTROL_RECORD* control : Controls()) {
      if (Prompt(*control) == prompt) found = control;
    }
    if (!found) fake::Abort("no control is called " + std::string(prompt));
    return *found;
  }

  static void Edit(std::string_view prompt, uint64_t value) { WriteQuestionValue(Control(prompt), value); }
  static ConditionResult State(std::string_view prompt) { return EvaluateControlConditions(Control(prompt)); }
  static ByteVector CachedSetup() { return CopyCachedVariable(kSetupVariable); }

  void Poke(const char16_t* name, const EFI_GUID& guid, size_t offset, uint8_t value) {
    uefi::Variable variable;
    ASSERT_EQ(uefi::ReadVariable(name, guid, variable), EFI_SUCCESS);
    variable.data.at(offset) = value;
    uefi::WriteVariable(name, guid, variable.attributes, variable.data);
  }
};

TEST_F(BoardForms, AreParsedAsPageOneWithItsTabs) {
  Prepare();
  EXPECT_EQ(Pages()[1]->form_id, board_form::kRoot);
  std::vector<uint16_t> tabs;
  for (const auto& page : Pages()) {
    if (page->index > 1 && page->parent <= 1) tabs.push_back(page->form_id);
  }
  EXPECT_THAT(tabs, ElementsAreArray(board_form::kTabs));

  const PAGE_RECORD& boot = *FindPageOfForm(kBoardFormSetGuid, board_form::kBoot);
  EXPECT_EQ(GetHiiString(boot.hii_handle, boot.title, "fr-FR"), u"Démarrage");
  EXPECT_EQ(GetHiiString(boot.hii_handle, boot.title, "zh-TW"), u"啟動");
}

TEST_F(BoardForms, EverySettingHasBytesOfItsOwnAndALegalDefault) {
  Prepare();
  std::map<std::pair<uint32_t, size_t>, std::string> owners;
  for (const CONTROL_RECORD* control : Controls()) {
    if (!control->Has(kControlResetRequired)) continue;
    SCOPED_TRACE(Prompt(*control));
    for (size_t i = 0; i < GetControlStorageWidth(*control); ++i) {
      const auto [owner, is_new] =
          owners.insert({{control->variable, control->offset + i}, Prompt(*control)});
      EXPECT_TRUE(is_new) << "shares a byte with " << owner->second;
    }
    const uint64_t value = ReadQuestionValue(*control).value_or(0);
    if (control->type == ControlType::kOneOf) {
      EXPECT_EQ(std::ranges::count(GetQuestionOptions(*control).options, value, &QuestionOption::value), 1);
    } else if (control->type == ControlType::kNumeric) {
      EXPECT_GE(value, GetQuestionMinimum(control->question));
      EXPECT_LE(value, GetQuestionMaximum(control->question));
    }
  }
  EXPECT_GT(owners.size(), 200u);
}

TEST_F(BoardForms, ANewBoardGetsItsSettingsAndAUsedOneKeepsThem) {
  firmware.variables.Set(u"SetupTimeout", kEngineVariableGuid, {9, 0});
  Prepare();
  const ByteVector setup = firmware.Variable(kSetupName);
  ASSERT_EQ(setup.size(), kSetupSize);
  EXPECT_EQ(setup[kStartInKyMode], 1);
  EXPECT_EQ(setup[kCsmState], kCsmOff);
  EXPECT_EQ(CachedSetup(), setup);
  EXPECT_EQ(firmware.Variable(u"QELKVBSetup").at(kPasswordImagesSize), 2);
  EXPECT_THAT(firmware.Variable(u"SetupTimeout"), ElementsAre(9, 0));
}

TEST_F(BoardForms, AShortSetupTakesItsDefaultsAndASaveWritesItWhole) {
  constexpr size_t kShortSize = 100;
  firmware.variables.Set(kSetupName, kSetupGuid, ByteVector(kShortSize, 0), uefi::kPersistentRuntime);
  Prepare();
  EXPECT_EQ(CachedSetup()[kFastBoot], 1);
  EXPECT_EQ(CachedSetup()[kHyperThreading], 1);

  ASSERT_EQ(SaveAllVariables(), EFI_SUCCESS);
  const ByteVector setup = firmware.Variable(kSetupName);
  ASSERT_EQ(setup.size(), kSetupSize);
  EXPECT_EQ(setup[kFastBoot], 1);
  EXPECT_EQ(setup[kHyperThreading], 1);
}

TEST_F(BoardForms, ASaveReachesEachVariable) {
  Prepare();
  Edit("Fast Boot", 0);
  Edit("SATA Mode Configuration", kSataRaid);
  Edit("  BCLK Frequency", 1'025'000);
  Edit("Network Stack", 1);
  ASSERT_EQ(SaveAllVariables(), EFI_SUCCESS);

  EXPECT_EQ(firmware.Variable(kSetupName)[kFastBoot], 0);
  EXPECT_EQ(firmware.Variable(kPchSetupName)[kSataMode], kSataRaid);
  EXPECT_EQ(ByteReader(firmware.Variable(kOcSettingsName)).Seek(oc_field::kBaseClock).U32(), 1'025'000u);
  EXPECT_EQ(firmware.Variable(kNetworkStackName)[0], 1);
}

TEST_F(BoardForms, DiscardAndTheThreeKindsOfDefaultsRestoreTheirBytes) {
  Prepare();
  const ByteVector standard = CachedSetup();
  const auto edit = [] {
    Edit("Hyper-Threading", 0);
    Edit("  I/O Address", 0x2F8);
    Edit("CPU Temperature", 1);
    WriteVariableValue(kSetupVariable, kHostName, ElementBytes(std::u16string_view(u"another-name")));
    WriteVariableValue(kSetupVariable, kDisplayOrder, ByteVector{3, 1, 2});
  };
  edit();
  const ByteVector edited = CachedSetup();
  ASSERT_EQ(SaveUserDefaults(), EFI_SUCCESS);
  DiscardChanges();
  EXPECT_EQ(CachedSetup(), standard);

  RestoreUserDefaults();
  EXPECT_EQ(CachedSetup(), edited);
  ASSERT_EQ(SaveAllVariables(), EFI_SUCCESS);
  BuildDefaultCaches();
  LoadDefaults(StandardDefaults());
  EXPECT_EQ(CachedSetup(), standard);

  LoadDefaults(ManufacturingDefaults());
  EXPECT_EQ(CachedSetup()[kFastBoot], 0);
  EXPECT_EQ(CachedSetup()[kSerialPort], 1);
  EXPECT_EQ(CachedSetup()[kHyperThreading], 1);
  EXPECT_EQ(CopyCachedVariable(kPasswordVariable).at(kPasswordImagesSize), 0);
}

TEST_F(BoardForms, DefaultsLeaveSetupsOwnCountsAlone) {
  firmware.variables.Set(u"BootManager", kBootManagerGuid, {3, 0}, uefi::kVolatile);
  Prepare();
  WriteVariableNumber(kBootOptionCountVariable, 0, 2, 2);
  LoadDefaults(StandardDefaults());
  EXPECT_EQ(ReadVariableNumber(kBootOptionCountVariable, 0, 2), 2u);
}

TEST_F(BoardForms, RulesHideGreyOutAndRefuse) {
  Prepare();
  EXPECT_EQ(State("  2-Core Ratio Limit"), kSuppressed);
  Edit("CPU Core Ratio", 2);
  EXPECT_EQ(State("  2-Core Ratio Limit"), kNone);

  EXPECT_EQ(State("Turbo Mode"), kNone);
  Edit("Speed Scaling", 0);
  EXPECT_EQ(State("Turbo Mode"), kGreyedOut);

  const auto refusal = std::ranges::find(Pages()[Control("Short Duration Power Limit (W)").page]->controls,
                                         ControlType::kNoSubmitIf, &CONTROL_RECORD::type);
  EXPECT_EQ(EvaluateControlConditions(**refusal), kNone);
  Edit("Short Duration Power Limit (W)", 60);
  EXPECT_EQ(EvaluateControlConditions(**refusal), kNoSubmit);
}

TEST_F(BoardForms, AUserMayLookButNotChange) {
  firmware.variables.Set(u"SystemAccess", kSystemAccessGuid, {1}, uefi::kVolatile);
  Prepare();
  for (const char* prompt :
       {"Fast Boot", "Administrator Password", "Secure Erase", "Load Optimized Defaults"}) {
    EXPECT_EQ(State(prompt), kGreyedOut) << prompt;
  }
  EXPECT_EQ(State("User Password"), kNone);
}

TEST_F(BoardForms, SpecialControlsAreRecognised) {
  Prepare();
  const struct {
    const char* prompt;
    uint32_t key;
    uint16_t argument;
  } kCases[] = {
      {"Save Changes & Reset", 2, 9},
      {"KY Flash 3 Utility", 2, 0x27},
      {"Secure Erase", 2, 0x28},
      {"Overclocking Profile", 3, 0x200},
      {"System Language", 5, kSpecialList},
      {"Delete Boot Option", 1, kSpecialList},
      {"BBS Priorities", 7, kSpecialList},
      {"Drive Security", 8, kSpecialList},
      {"Controller Health", 16, kSpecialList},
      {"Driver Option #%d", 18, kSpecialList},
      {"Launch EFI Shell", 0, 1},
  };
  for (const auto& [prompt, key, argument] : kCases) {
    const auto test = FindConditionTest(Control(prompt));
    ASSERT_TRUE(test) << prompt;
    EXPECT_EQ(test->special->key, key) << prompt;
    EXPECT_EQ(test->value, argument) << prompt;
    EXPECT_EQ(State(prompt), kNone) << prompt;
  }
  EXPECT_EQ(FindConditionTest(*FindPageOfForm(kBoardFormSetGuid, board_form::kAdvanced)->controls.back())
                ->special->key,
            14u);
  EXPECT_FALSE(FindConditionTest(Control("Set Drive User Password")));
}

TEST_F(BoardForms, TheSataModeThatChangedWins) {
  InstallBoard();
  Poke(kPchSetupName, kPchSetupGuid, kSataMode, kSataRaid);
  board::ReconcileSataMode();
  EXPECT_EQ(firmware.Variable(kSetupName)[kSataMode], kSataRaid);

  Poke(kSetupName, kSetupGuid, kSataMode, kSataAhci);
  board::ReconcileSataMode();
  EXPECT_EQ(firmware.Variable(kPchSetupName)[kSataMode], kSataAhci);
}

TEST_F(BoardForms, AProfileBringsSettingsBackUnlessItIsDamaged) {
  Prepare();
  InstallSetupServices();
  Edit("DRAM Voltage", 1350);
  size_t size = 0;
  uint8_t* bytes = nullptr;
  ASSERT_EQ(board::ProvideOcProfile(1, &size, &bytes), EFI_SUCCESS);
  const uefi::PoolPtr<uint8_t> owner(bytes);
  Edit("DRAM Voltage", 0);

  size_t short_size = size - 1;
  EXPECT_NE(board::ProvideOcProfile(0, &short_size, &bytes), EFI_SUCCESS);
  bytes[100] ^= 1;
  EXPECT_NE(board::ProvideOcProfile(0, &size, &bytes), EFI_SUCCESS);
  EXPECT_EQ(ReadQuestionValue(Control("DRAM Voltage")), 0u);

  bytes[100] ^= 1;
  EXPECT_EQ(board::ProvideOcProfile(0, &size, &bytes), EFI_SUCCESS);
  EXPECT_EQ(ReadQuestionValue(Control("DRAM Voltage")), 1350u);
}

}  // namespace
