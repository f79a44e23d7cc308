#include "engine/data/setup_data.h"

#include <gmock/gmock.h>

#include "engine/variables/cache_types.h"
#include "tests/fake_firmware/bytes.h"
#include "tests/support/paths.h"
#include "uefi/platform/setup_variables.h"
#include "uefi/variables.h"

namespace engine {
namespace {

using testing::ElementsAre;

// The description and the code name the same variables independently.
TEST(SetupData, HasTheFixedVariablesWhereTheCodeExpectsThem) {
  const auto model = MapSetupDataTables(fake::ReadHostFile(fake::BuildPath("generated/setup_data.bin")));
  ASSERT_TRUE(model);
  const std::tuple<uint32_t, std::u16string, EFI_GUID> fixed[] = {
      {kSetupVariable, u"Setup", kSetupGuid},
      {kLanguageVariable, u"PlatformLang", EFI_GLOBAL_VARIABLE},
      {kSystemAccessVariable, u"SystemAccess", kSystemAccessGuid},
      {kPasswordVariable, u"QELKVBSetup", kEngineVariableGuid},
      {kHddSecurityVariable, u"IDESecDev", kHddSecurityGuid},
      {kBootOrderVariable, u"BootOrder", EFI_GLOBAL_VARIABLE},
      {kLegacyDevOrderVariable, u"LegacyDevOrder", kLegacyDevOrderGuid},
      {kBootOptionCountVariable, u"BootManager", kBootManagerGuid},
      {kBootEntryCountVariable, u"BootNowCount", kBootNowCountGuid},
      {kDynamicPageCountVariable, u"DynamicPageCount", kDynamicPageCountGuid},
      {kDriverOptionCountVariable, u"DriverManager", kDriverManagerGuid},
      {kDriverOrderVariable, u"DriverOrder", EFI_GLOBAL_VARIABLE},
  };
  for (const auto& [index, name, guid] : fixed) {
    EXPECT_EQ(model->variables.at(index).name, name);
    EXPECT_EQ(model->variables.at(index).guid, guid) << index;
  }
  EXPECT_EQ(model->variables[kPasswordVariable].attributes, uefi::kPersistent);
  EXPECT_EQ(model->variables[kUserDefaultsVariable].attributes, uefi::kPersistent);

  for (const EFI_GUID& marker : {kDriverHealthControllersGuid, kDriverHealthListGuid, kLanguageListGuid,
                                 kSetupActionGuid, kSetupCallbackGuid, kShellFileGuid, kShellPathGuid}) {
    EXPECT_THAT(model->special_controls,
                testing::Contains(testing::Field(&SPECIAL_CONTROL_RECORD::guid, marker)));
  }
}

// Laid out by hand, as another build tool would, so that it does not share a mistake with our packer.
TEST(SetupData, DecodesTheStoredFormat) {
  constexpr uint32_t kPages = 68, kPage = 80, kControls = 120, kSecondControl = 80, kVariables = 272,
                     kLengths = 408, kSpecials = 416, kFormSets = 420;
  ByteVector image(472);
  const auto put = [&](size_t offset, auto... fields) {
    uefi::StoreBytes(image, offset, fake::Pack(fields...));
  };
  const auto u16 = [](uint16_t value) { return value; };
  put(44, kPages, kControls, kVariables, kLengths, kSpecials, kFormSets);
  put(kPages, 1, kPage);
  put(kPage + 8, u16(1), u16(10001), u16(0), u16(33), u16(0), u16(4), 0x10, 0, 2, kSecondControl, 0);
  put(kControls + 8, 5, u16(0x77), u16(0), u16(3), u16(0), u16(0xF006));
  put(kControls + 40, uint64_t{300}, int64_t{-8}, u16(2), u16(2), u16(44), u16(0), u16(0x101), u16(0x202));
  put(kControls + 76, u16(0x20), u16(0x303));
  put(kControls + kSecondControl + 20, u16(1), u16(0), u16(9));
  put(kVariables, 1, 8);
  put(kLengths, 0x02001234);
  put(kFormSets, 2, 12, 0x7777);
  put(kFormSets + 12 + 20, kSetupGuid, u16(1), u16(2));

  const auto model = MapSetupDataTables(image);
  ASSERT_TRUE(model);
  const auto& [page, controls] = model->pages.at(0);
  EXPECT_EQ(std::tie(page.form_set, page.form_id, page.title, page.parent, page.flags),
            std::tuple(1, 10001, 33, 4, kPageModal));
  EXPECT_EQ(controls.at(0).record.destination_page, 9);

  const auto& [control, question_offset, condition_offset] = controls.at(1);
  EXPECT_EQ(std::tie(control.variable, control.question_id, control.type, control.prompt),
            std::tuple(5u, 0x77, ControlType::kOneOf, 44));
  EXPECT_EQ(std::tie(question_offset, condition_offset), std::tuple(300u, -8));
  EXPECT_THAT(control.manufacturing_default, ElementsAre(1, 1));
  EXPECT_THAT(control.standard_default, ElementsAre(2, 2));
  EXPECT_EQ(control.defaults.at(2).store_id, 0x20);
  EXPECT_THAT(control.defaults.at(2).value, ElementsAre(3, 3));

  EXPECT_THAT(model->form_set_lengths, ElementsAre(0x1234));
  EXPECT_EQ(model->form_sets.at(1), (FORMSET_RECORD{kSetupGuid, 1, 2}));
}

}  // namespace
}  // namespace engine
