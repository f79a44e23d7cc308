#include "engine/variables/cache.h"

#include <gmock/gmock.h>

#include "engine/core/driver_instance.h"
#include "engine/strings/languages.h"
#include "engine/variables/defaults.h"
#include "engine/variables/save.h"
#include "tests/support/driver_test.h"
#include "tests/support/form_driver.h"
#include "uefi/platform/setup_variables.h"

namespace engine {
namespace {

using testing::ElementsAre;

class VariableCache : public DriverTest {
 protected:
  VariableCache() {
    firmware.variables.Set(u"SetupTimeout", kEngineVariableGuid, {1}, uefi::kPersistentRuntime);
    InstallBoard();
    firmware.variables.Set(u"PlatformLangCodes", EFI_GLOBAL_VARIABLE, fake::TerminatedBytes("fr;en-US"));
    firmware.variables.Set(u"PlatformLang", EFI_GLOBAL_VARIABLE, fake::TerminatedBytes("en-US"));
    fake::StartFormsEngine(driver_instance);
    InitVariableCache();
  }
};

TEST_F(VariableCache, ReadsZerosBeyondAVariableAndGrowsItOnAWriteUpToItsStoresSize) {
  ByteVector out(3, 0xEE);
  EXPECT_EQ(ReadVariableValue(kTimeoutVariable, 0, out), EFI_SUCCESS);
  EXPECT_THAT(out, ElementsAre(1, 0, 0));
  EXPECT_EQ(ReadVariableValue(9999, 0, out), EFI_INVALID_PARAMETER);

  WriteVariableNumber(kTimeoutVariable, 1, 1, 9);
  EXPECT_EQ(WriteVariableNumber(kTimeoutVariable, 2, 1, 9), EFI_BAD_BUFFER_SIZE);
  EXPECT_THAT(CopyCachedVariable(kTimeoutVariable), ElementsAre(1, 9));
  EXPECT_THAT(firmware.Variable(u"SetupTimeout"), ElementsAre(1));

  // Firmware refuses a write with other attributes than the variable has.
  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
  EXPECT_THAT(firmware.Variable(u"SetupTimeout"), ElementsAre(1, 9));
}

TEST_F(VariableCache, LoadsAVariableThatCameLaterAndNeverWritesBookkeeping) {
  EXPECT_EQ(ReadVariableNumber(kBootOptionCountVariable, 0, 2), std::nullopt);
  firmware.variables.Set(u"BootManager", kBootManagerGuid, {3, 0}, uefi::kVolatile);
  EXPECT_EQ(ReadVariableNumber(kBootOptionCountVariable, 0, 2), 3u);

  WriteVariableNumber(kBootOptionCountVariable, 0, 2, 4);
  SaveAllVariables();
  EXPECT_EQ(firmware.variables.TimesWritten(u"BootManager"), 0u);
}

TEST_F(VariableCache, LanguageIsAnIndexThatIsStoredAtOnceAndTakenBackByDiscard) {
  BuildDefaultCaches();
  EXPECT_EQ(ReadVariableNumber(kLanguageVariable, 0, 2), 1u);

  WriteVariableNumber(kLanguageVariable, 0, 1, 0);
  EXPECT_EQ(firmware.Variable(u"PlatformLang"), fake::TerminatedBytes("fr"));
  EXPECT_EQ(GetPlatformLanguage(), "fr");
  EXPECT_EQ(ReadVariableNumber(kLanguageVariable, 0, 1), 0u);

  DiscardChanges();
  EXPECT_EQ(firmware.Variable(u"PlatformLang"), fake::TerminatedBytes("en-US"));
  EXPECT_EQ(GetPlatformLanguage(), "en-US");
}

TEST_F(VariableCache, IsDiscardedOnLeavingOnlyWhenTheUserConfirms) {
  WriteVariableNumber(kTimeoutVariable, 0, 1, 7);
  for (const bool confirm : {false, true}) {
    Start([&] { EXPECT_EQ(ExitWithoutSaving(), confirm); });
    Press(confirm ? Key(Key::Enter) : Key(Key::Esc));
    RunUntilFinished();
    EXPECT_EQ(ReadVariableNumber(kTimeoutVariable, 0, 1), confirm ? 1u : 7u);
  }
}

}  // namespace
}  // namespace engine
