#include "engine/variables/save.h"

#include <gmock/gmock.h>

#include "engine/core/globals.h"
#include "engine/variables/cache.h"
#include "tests/support/form_driver.h"
#include "uefi/event.h"
#include "uefi/platform/setup_services.h"

namespace engine {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// A protocol slot that does nothing else.
template <EFI_STATUS kStatus, typename... Args>
EFI_STATUS EFIAPI Answer(Args...) {
  return kStatus;
}

class Save : public FormsTest {
 protected:
  uint16_t Number(const char16_t* prompt, size_t offset) {
    return forms.Numeric({.prompt = prompt, .storage = store.At(offset)}, {.maximum = 255});
  }
};

TEST_F(Save, StoresEditsBetweenItsTwoAnnouncements) {
  fake::FormDriver& driver = Show([&] { Number(u"A", 3); });
  Edit(u"A", 7);
  EXPECT_EQ(driver.store[3], 0);

  std::vector<uint8_t> seen;
  const auto look = [&] { seen.push_back(driver.store[3]); };
  const auto before = uefi::Event::OnProtocol(kBeforeSaveGuid, look);
  const auto after = uefi::Event::OnProtocol(kAfterSaveGuid, look);
  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
  EXPECT_THAT(seen, ElementsAre(0, 7));
}

TEST_F(Save, WritesNothingWhileANoSubmitConditionHolds) {
  POST_MANAGER_PROTOCOL manager = {.ShowPostMessageBox = Answer<EFI_SUCCESS>};
  firmware.handles.Add<POST_MANAGER_PROTOCOL>(&manager);
  Show([&] { forms.NoSubmitIf(board::Equals(Number(u"A", 0), 7), u"Not seven"); });
  Edit(u"A", 7);

  const size_t writes = firmware.variables.writes().size();
  EXPECT_EQ(SaveAllVariables(), EFI_ABORTED);
  EXPECT_THAT(firmware.routing.routed, IsEmpty());
  EXPECT_EQ(firmware.variables.writes().size(), writes);
  EXPECT_EQ(Value(u"A"), 7u);
}

TEST_F(Save, ReportsALostChangeButKeepsItAndWritesTheRest) {
  fake::FormDriver& driver = Show([&] { Number(u"A", 0); });
  WriteVariableNumber(kTimeoutVariable, 0, 2, 5);
  Edit(u"A", 7);
  firmware.variables.FailWrites(u"SetupTimeout", EFI_OUT_OF_RESOURCES);

  EXPECT_EQ(SaveAllVariables(), EFI_OUT_OF_RESOURCES);
  EXPECT_EQ(driver.store[0], 7);
  firmware.variables.StopFailing();
  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
  EXPECT_THAT(firmware.Variable(u"SetupTimeout"), ElementsAre(5, 0));
}

TEST_F(Save, IsNotFailedByAStoreThatRefusesEverythingUntilItIsEdited) {
  forms.Form(1, u"Form", [&] {
    forms.CheckBox({.prompt = u"Defaulted", .storage = store.At(0), .standard = 1});
    forms.CheckBox({.prompt = u"Retrieved", .storage = store.At(1), .flags = EFI_IFR_FLAG_CALLBACK});
  });
  fake::FormDriver& driver = Publish(forms);
  driver.ExtractConfig = Answer<EFI_NOT_FOUND>;
  driver.RouteConfig = Answer<EFI_WRITE_PROTECTED>;
  driver.on_callback = [](fake::FormDriver::Call& call, auto&) {
    call.value.b = true;
    return EFI_SUCCESS;
  };
  Prepare();
  EXPECT_EQ(Value(u"Defaulted") + Value(u"Retrieved"), 2u);

  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
  Edit(u"Defaulted", 0);
  EXPECT_EQ(SaveAllVariables(), EFI_WRITE_PROTECTED);
}

TEST_F(Save, TellsTheOverclockingStoreOfAComingReset) {
  forms.VariableStore(kTestFormSet, "Overclock", 2, uefi::kPersistent, kOverclockingStoreId);
  firmware.variables.Set(u"Overclock", kTestFormSet, {0, 0}, uefi::kPersistent);
  Show([&] { Number(u"A", 0); });
  SaveAllVariables();
  EXPECT_THAT(firmware.Variable(u"Overclock"), ElementsAre(0, 0));
  ResetRequired = true;
  SaveAllVariables();
  EXPECT_THAT(firmware.Variable(u"Overclock"), ElementsAre(1, 0));
}

TEST_F(Save, DiscardReloadsAndCallsOffTheResetUnlessSomethingWasSaved) {
  fake::FormDriver& driver = Show([&] { Number(u"A", 0); });
  driver.store[0] = 3;
  for (const bool saved : {true, false}) {
    Edit(u"A", 7);
    ResetRequired = true;
    ValuesSavedInSession = saved;
    EXPECT_EQ(DiscardChanges(), EFI_SUCCESS);
    EXPECT_EQ(Value(u"A"), 3u);
    EXPECT_EQ(ResetRequired, saved);
  }
}

TEST_F(Save, OneFormIsSubmittedOrDiscardedWithTheFormsThatItLeadsTo) {
  forms.Form(2, u"Outside", [&] { Number(u"C", 2); });
  forms.Form(3, u"Inner", [&] {
    Number(u"B", 1);
    forms.Ref({.prompt = u"Back"}, 1);
  });
  fake::FormDriver& driver = Show([&] {
    Number(u"A", 0);
    forms.Ref({.prompt = u"Inner"}, 3);
  });
  const auto edit_all = [](uint64_t value) {
    for (const auto* prompt : {u"A", u"B", u"C"}) Edit(prompt, value);
  };

  edit_all(5);
  EXPECT_EQ(SubmitForm(Page(1).index), EFI_SUCCESS);
  EXPECT_THAT(ToVector(ByteSpan(driver.store).first(3)), ElementsAre(5, 5, 0));
  edit_all(6);
  EXPECT_EQ(DiscardForm(Page(3).index), EFI_SUCCESS);
  EXPECT_THAT((std::vector{Value(u"A"), Value(u"B"), Value(u"C")}), ElementsAre(5, 5, 6));
}

}  // namespace
}  // namespace engine
