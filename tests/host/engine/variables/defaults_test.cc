#include "engine/variables/defaults.h"

#include <gmock/gmock.h>

#include "engine/core/driver_instance.h"
#include "engine/variables/cache.h"
#include "engine/variables/save.h"
#include "tests/host/engine/variables/nvar_image.h"
#include "tests/support/form_driver.h"
#include "uefi/platform/setup_variables.h"

namespace engine {
namespace {

using testing::ElementsAre;

// Both password images filled with one byte, then the quiet-boot byte.
ByteVector PasswordRecord(uint8_t filler, uint8_t quiet_boot) {
  return ByteWriter().Bytes(ByteVector(kPasswordImagesSize, filler)).U8(quiet_boot).Take();
}

class Defaults : public FormsTest {
 protected:
  void Number(const char16_t* prompt, size_t offset, uint8_t flags = 0) {
    forms.Numeric(
        {.prompt = prompt, .storage = store.At(offset), .flags = flags, .standard = 10, .manufacturing = 20},
        {.maximum = 255});
  }

  void StorePasswords(ByteVector record) {
    firmware.variables.Set(u"QELKVBSetup", kEngineVariableGuid, std::move(record), uefi::kPersistent);
  }

  void ShowPasswordForm() {
    const auto passwords = forms.BufferStore(kEngineVariableGuid, "QELKVBSetup", sizeof(PASSWORD_RECORD));
    Show([&] {
      forms.Password({.prompt = u"Administrator", .storage = passwords.At(40)}, 3, 20);
      forms.CheckBox({.prompt = u"Quiet Boot", .storage = passwords.At(80)});
    });
  }

  static std::vector<uint64_t> Values() { return {Value(u"A"), Value(u"B")}; }
};

TEST_F(Defaults, ComeFromTheImageBeforeTheFormsAndTouchOnlyQuestions) {
  firmware.variables.Set(u"StdDefaults", kDefaultImagesGuid, nvar::Variable("Store", kTestFormSet, {11, 99}));
  Show([&] {
    Number(u"A", 0);
    Number(u"B", 2);
  });

  LoadDefaults(StandardDefaults());
  EXPECT_THAT(Values(), ElementsAre(11, 10));
  EXPECT_EQ(CopyCachedVariable(Control(u"A").variable)[1], 0);
  EXPECT_TRUE(State().ResetRequired);
  LoadDefaults(ManufacturingDefaults());
  EXPECT_THAT(Values(), ElementsAre(20, 20));
}

TEST_F(Defaults, AreLeftToADriverThatAnswers) {
  fake::FormDriver& driver = Show([&] {
    Number(u"A", 0, EFI_IFR_FLAG_CALLBACK);
    Number(u"B", 1, EFI_IFR_FLAG_CALLBACK);
  });
  driver.on_callback = [](fake::FormDriver::Call& call, auto&) {
    EXPECT_EQ(call.action, EFI_BROWSER_ACTION_DEFAULT_STANDARD);
    call.value.u8 = 77;
    return call.question == Control(u"A").question_id ? EFI_SUCCESS : EFI_UNSUPPORTED;
  };
  LoadDefaults(StandardDefaults());
  EXPECT_THAT(Values(), ElementsAre(77, 10));
}

TEST_F(Defaults, NeverChangeAPasswordEvenOneThatWasJustSet) {
  StorePasswords(PasswordRecord(0x11, 0));
  firmware.variables.Set(u"StdDefaults", kDefaultImagesGuid,
                         nvar::Variable("QELKVBSetup", kEngineVariableGuid, PasswordRecord(0, 1)));
  ShowPasswordForm();
  EXPECT_EQ(StandardDefaults()[kPasswordVariable], PasswordRecord(0x11, 1));

  WriteVariableValue(kPasswordVariable, 0, PasswordRecord(0x22, 0));
  LoadDefaults(StandardDefaults());
  EXPECT_EQ(CopyCachedVariable(kPasswordVariable), PasswordRecord(0x22, 1));
}

TEST_F(Defaults, ShortPasswordRecordIsCompletedAtPost) {
  StorePasswords(ByteVector(kPasswordImagesSize, 0x11));
  Prepare();
  EXPECT_EQ(firmware.Variable(u"QELKVBSetup"), PasswordRecord(0x11, 0));
}

TEST_F(Defaults, NeverReplaceAVariableThatOnlyFailedToBeRead) {
  StorePasswords(PasswordRecord(0x11, 0));
  firmware.variables.Set(u"StdDefaults", kDefaultImagesGuid,
                         nvar::Variable("QELKVBSetup", kEngineVariableGuid, PasswordRecord(0, 1)));
  firmware.variables.FailReads(u"QELKVBSetup");
  ShowPasswordForm();
  EXPECT_EQ(WriteVariableNumber(kPasswordVariable, kPasswordImagesSize, 1, 2), EFI_DEVICE_ERROR);
  SaveAllVariables();
  EXPECT_EQ(firmware.Variable(u"QELKVBSetup"), PasswordRecord(0x11, 0));

  firmware.variables.StopFailing();
  WriteVariableNumber(kPasswordVariable, kPasswordImagesSize, 1, 2);
  SaveAllVariables();
  EXPECT_EQ(firmware.Variable(u"QELKVBSetup"), PasswordRecord(0x11, 2));
}

TEST_F(Defaults, UserDefaultsHoldNoValueOfAQuestionWithoutStorage) {
  constexpr uint8_t kSecret = 0xE7;
  Show([&] { forms.Numeric({.prompt = u"PIN"}, {.maximum = 255}); });
  Edit(u"PIN", kSecret);
  ASSERT_EQ(SaveUserDefaults(), EFI_SUCCESS);
  EXPECT_NE(firmware.Variable(u"UserDefaults").back(), kSecret);
}

TEST_F(Defaults, UserDefaultsNeitherHoldNorRestoreThePasswords) {
  StorePasswords(PasswordRecord(0x11, 1));
  ShowPasswordForm();
  ASSERT_EQ(SaveUserDefaults(), EFI_SUCCESS);

  ByteWriter entry;
  entry.U32(kPasswordVariable).U16(81).Guid(kEngineVariableGuid).Ucs2String(u"QELKVBSetup");
  entry.Zeros(102 - entry.size()).Bytes(PasswordRecord(0, 1));
  const ByteVector image = firmware.Variable(u"UserDefaults");
  EXPECT_NE(std::search(image.begin(), image.end(), entry.bytes().begin(), entry.bytes().end()), image.end());

  WriteVariableValue(kPasswordVariable, 0, PasswordRecord(0x22, 0));
  RestoreUserDefaults();
  EXPECT_EQ(CopyCachedVariable(kPasswordVariable), PasswordRecord(0x22, 1));
}

TEST_F(Defaults, UserDefaultsFindAStoreThatHasMoved) {
  board::FormBuilder earlier({.guid = kSetupGuid, .title = u"Earlier"});
  earlier.BufferStore(kSetupGuid, "Other", kStoreSize);
  earlier.Form(1, u"Form", [] {});
  fake::FormDriver& other = Publish(earlier);
  Show([&] { Number(u"A", 0); });
  const uint32_t old_index = Control(u"A").variable;
  Edit(u"A", 42);
  ASSERT_EQ(SaveUserDefaults(), EFI_SUCCESS);

  other.Remove();
  Prepare();
  ASSERT_NE(Control(u"A").variable, old_index);
  RestoreUserDefaults();
  EXPECT_EQ(Value(u"A"), 42u);
  EXPECT_EQ(ReadVariableNumber(kDynamicPageCountVariable, 0, 2), 1u) << "there is one form set less now";
}

TEST_F(Defaults, UserDefaultsThatAreCutShortAreRestoredAsFarAsTheyGo) {
  Show([&] { Number(u"A", 0); });
  WriteVariableNumber(kTimeoutVariable, 0, 2, 3);
  Edit(u"A", 42);
  SaveUserDefaults();
  ByteVector& image = CurrentCache()[kUserDefaultsVariable];
  image.pop_back();
  uefi::StoreBytes(image, 0, BytesOf(UINT32_MAX));

  WriteVariableNumber(kTimeoutVariable, 0, 2, 4);
  Edit(u"A", 1);
  RestoreUserDefaults();
  EXPECT_EQ(ReadVariableNumber(kTimeoutVariable, 0, 2), 3u);
  EXPECT_EQ(Value(u"A"), 1u);
}

}  // namespace
}  // namespace engine
