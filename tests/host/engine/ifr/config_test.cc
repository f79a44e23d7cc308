#include <gmock/gmock.h>

#include "engine/ifr/config_routing.h"
#include "engine/ifr/config_string.h"
#include "engine/variables/cache.h"
#include "tests/support/form_driver.h"

namespace engine {
namespace {

using testing::ElementsAre;

TEST(ConfigString, BlocksAreAppliedWhereTheyBelong) {
  const struct {
    const char16_t* config;
    EFI_STATUS status;
    ByteVector window;  // The store's bytes 2 to 5, which start as 9.
  } cases[] = {
      {u"OFFSET=3&WIDTH=2&VALUE=1a2B&OFFSET=0002&WIDTH=1&VALUE=7", EFI_SUCCESS, {7, 0x2B, 0x1A, 9}},
      {u"OFFSET=0&WIDTH=ffffffff&VALUE=04030201", EFI_SUCCESS, {3, 4, 0, 0}},
      {u"OFFSET=5&WIDTH=1&VALUE=FFFF01&OFFSET=ffffffff&WIDTH=2&VALUE=1", EFI_SUCCESS, {9, 9, 9, 1}},
      {u"GUID=0&NAME=0&PATH=0&ALTCFG=0000&OFFSET=2&WIDTH=2&VALUE=0505&GUID=0&NAME=0&PATH=0&OFFSET=3&WIDTH=1&"
       u"VALUE=01",
       EFI_SUCCESS,
       {9, 1, 9, 9}},
      {u"OFFSET=2&WIDTH=1&VALUE=01&OFFSET=3&WIDTH=1", EFI_INVALID_PARAMETER, {9, 9, 9, 9}},
      {u"OFFSET=2&WIDTH=1&VALUE=0g", EFI_INVALID_PARAMETER, {9, 9, 9, 9}},
      {u"GUID=0&NAME=0&PATH=0", EFI_NOT_FOUND, {9, 9, 9, 9}},
  };
  for (const auto& test : cases) {
    ByteVector window(4, 9);
    EXPECT_EQ(ApplyConfigBlocks(test.config, window, 2), test.status) << fake::ToUtf8(test.config);
    EXPECT_EQ(window, test.window) << fake::ToUtf8(test.config);
  }
}

TEST(ConfigString, ANameIsMatchedWholeAndBehindTheHeader) {
  ByteVector value(1);
  EXPECT_TRUE(ReadConfigNameValue(u"GUID=0&NAME=11&PATH=0&HOSTNAME=22&NAME=33", u"NAME", value));
  EXPECT_THAT(value, ElementsAre(0x33));
  EXPECT_FALSE(ReadConfigNameValue(u"GUID=0&NAME=&PATH=0&ALTCFG=0000&Mode=01", u"Mode", value));
}

using Routing = FormsTest;

TEST_F(Routing, RequestsAreSpeltAsDriversExpect) {
  fake::FormDriver& driver = Show([&] { forms.CheckBox({.prompt = u"Box", .storage = store.At(0)}); });
  const uint32_t index = Control(u"Box").variable;
  const VARIABLE_RECORD& variable = *GetVariableRecord(index);
  const std::u16string header = fake::ConfigHeader(kTestFormSet, u"Store", driver.handle);

  driver.store[0x1A] = 5;
  ByteVector value;
  EXPECT_EQ(ExtractConfigValue(variable, 0x1A, 2, value), EFI_SUCCESS);
  EXPECT_THAT(value, ElementsAre(5, 0));
  EXPECT_EQ(firmware.routing.extracted.back(), header + u"&OFFSET=1a&WIDTH=2");
  EXPECT_EQ(StoreSetupVariable(index, ByteVector{0xCD, 0x0B}), EFI_SUCCESS);
  EXPECT_EQ(firmware.routing.routed.back(), header + u"&OFFSET=0&WIDTH=2&VALUE=0BCD");

  driver.Remove();
  EXPECT_EQ(StoreSetupVariable(index, value), EFI_NOT_FOUND);
  EXPECT_EQ(firmware.routing.routed.size(), 1u);
}

TEST_F(Routing, AnActionRoutesItsConfigurationAndAQuestionIsCalledBack) {
  fake::FormDriver& driver = Publish(forms);
  const std::u16string configuration =
      fake::ConfigHeader(kTestFormSet, u"Store", driver.handle) + u"&OFFSET=3&WIDTH=1&VALUE=07";
  forms.Form(1, u"Form", [&] { forms.Action({u"Apply"}, configuration); });
  driver.Update(forms);
  Prepare();

  EXPECT_EQ(ApplyActionQuestionConfig(Control(u"Apply")), EFI_SUCCESS);
  EXPECT_EQ(driver.store[3], 7);

  InvokeQuestionCallback(driver.hii_handle, 12, 34);
  ASSERT_EQ(driver.calls.size(), 1u);
  EXPECT_EQ(driver.calls[0].action, EFI_BROWSER_ACTION_CHANGED);
  EXPECT_EQ(driver.calls[0].question, 12);
  EXPECT_TRUE(driver.calls[0].value.u64 == 34);
}

}  // namespace
}  // namespace engine
