/*
 * Edits questions through the browser, then saves, submits or discards, and compares the bytes
 * that reach a fake driver's store or a firmware variable with the expected ones. The longer tests
 * declare questions in `forms`, publish them as a driver and call Prepare, after which the
 * questions have their values; the shorter ones use Show instead. Whatever shapes that first read,
 * such as stored bytes, answered blocks or a read error, has to be set before Prepare, and what is
 * set afterwards meets the reads of the save itself. `driver.routed` collects the configurations
 * handed to the driver, so its size counts the writes.
 */
#include "engine/variables/save.h"

#include <gmock/gmock.h>

#include "engine/browser/callbacks.h"
#include "engine/browser/form_browser.h"
#include "engine/core/driver_instance.h"
#include "engine/ifr/conditions.h"
#include "engine/ifr/value.h"
#include "engine/variables/cache.h"
#include "tests/support/form_driver.h"
#include "uefi/event.h"
#include "uefi/platform/setup_services.h"
#include "uefi/pool.h"
#include "uefi/protocols/form_browser2.h"

namespace engine {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

// A protocol slot that does nothing else.
template <EFI_STATUS kStatus, typename... Args>
EFI_STATUS EFIAPI Answer(Args...) {
  // The argument types are deduced from the slot that the function is assigned to, so one template
  // fits both ExtractConfig and RouteConfig. Output parameters are left untouched.
  return kStatus;
}

class Save : public FormsTest {
 protected:
  // The result identifies the question, so that it can be handed on to a condition, as the
  // no-submit test does with board::Equals.
  uint16_t Number(const char16_t* prompt, size_t offset, std::optional<uint64_t> standard = {}) {
    return forms.Numeric({.prompt = prompt, .storage = store.At(offset), .standard = standard},
                         {.maximum = 255});
  }

  // A driver whose store holds 100 + its offset in every byte.
  fake::FormDriver& PublishFilled() {
    fake::FormDriver& driver = Publish(forms);
    // Neighbouring bytes differ, so a byte written to the wrong offset or replaced by zero shows
    // up: offset 5 holds 105, for example. This has to happen before Prepare, or the browser would
    // read other values than the tests expect.
    for (size_t at = 0; at < driver.store.size(); ++at) driver.store[at] = kStoredBase + at;
    return driver;
  }
  static constexpr uint8_t kStoredBase = 100;
};

TEST_F(Save, UnchangedDriverStoresAreNeverWritten) {
  // Some drivers act on every write: a network driver adds a boot option.
  fake::FormDriver& driver = Show([&] { Number(u"A", 0); });
  // Nothing was edited, so the driver must not even be handed its own values back.
  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
  EXPECT_THAT(driver.routed, IsEmpty());

  Edit(u"A", 7);
  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
  EXPECT_THAT(driver.routed, SizeIs(1));
  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
  // The count stays at one because the save before it took care of the edit; an edit that stayed
  // pending would be routed again here.
  EXPECT_THAT(driver.routed, SizeIs(1));

  // As when one of its callbacks asks for a submit.
  RequestStoreSubmit(driver.hii_handle);
  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
  // The request brings about one write although no value changed, and the first of the two saves
  // uses it up: 1 + 1 = 2.
  EXPECT_THAT(driver.routed, SizeIs(2));
}

TEST_F(Save, UnansweredBytesAreNeverWritten) {
  forms.Form(1, u"Form", [&] {
    Number(u"Answered", 2);
    Number(u"Withheld", 5);
  });
  fake::FormDriver& driver = PublishFilled();
  // Pairs of offset and width: the driver answers for bytes 0 to 3 and 8 to 9. Offset 2 lies
  // inside the first block, offset 5 in the gap between them.
  driver.answered_blocks = {{0, 4}, {8, 2}};
  Prepare();
  EXPECT_EQ(Value(u"Answered"), kStoredBase + 2u);
  // An unanswered question has no value at all, rather than a zero that a save could mistake for
  // data.
  EXPECT_EQ(ReadQuestionValue(Control(u"Withheld")), std::nullopt);

  Edit(u"Answered", 7);
  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
  EXPECT_EQ(driver.store[2], 7);
  EXPECT_EQ(driver.store[5], kStoredBase + 5);
  ASSERT_THAT(driver.routed, SizeIs(1));
  const std::u16string& route = driver.routed[0];
  // The digits of a VALUE run from the highest offset down, so 67076564 stands for the bytes 64 65
  // 07 67, which are 100, 101, the edited 7 and 103. The second block, 6D6C, is 108 and 109. The
  // route has the same two blocks that the driver answered, with nothing for bytes 4 to 7.
  EXPECT_EQ(route.substr(route.find(u"&OFFSET=")),
            u"&OFFSET=0&WIDTH=4&VALUE=67076564&OFFSET=8&WIDTH=2&VALUE=6D6C");
}

// Answers as its driver does, but with only the last four digits of each VALUE: the first two bytes.
decltype(EFI_HII_CONFIG_ACCESS_PROTOCOL::ExtractConfig) full_answer = nullptr;

EFI_STATUS EFIAPI ShortAnswer(EFI_HII_CONFIG_ACCESS_PROTOCOL* self, const char16_t* request,
                              const char16_t** progress, char16_t** results) {
  constexpr size_t kKeptDigits = 4;
  // `full_answer` has to hold the driver's own function by now, since this function has taken its
  // place in the slot.
  const EFI_STATUS status = full_answer(self, request, progress, results);
  if (EFI_ERROR(status)) return status;
  std::u16string answer(*results);
  // The answer is a pool string that now belongs to this function. It has been copied into
  // `answer`, so it is freed before the pointer is replaced with the shortened one.
  gBS->FreePool(*results);
  const size_t digits = answer.find(u"&VALUE=") + std::u16string_view(u"&VALUE=").size();
  // Everything between the first VALUE= and the last four digits goes. With a single block of
  // sixteen digits, twelve are erased, and the WIDTH in front still claims eight bytes while the
  // digits cover two.
  answer.erase(digits, answer.size() - digits - kKeptDigits);
  *results = uefi::NewPoolString(answer);
  return EFI_SUCCESS;
}

TEST_F(Save, BytesBeyondAShortValueAreNeverWritten) {
  forms.Form(1, u"Form", [&] {
    Number(u"Answered", 0);
    Number(u"Withheld", 5);
  });
  fake::FormDriver& driver = PublishFilled();
  // The driver's own function has to be kept before the slot is replaced, otherwise ShortAnswer
  // would have nothing but itself to call.
  full_answer = driver.ExtractConfig;
  driver.ExtractConfig = ShortAnswer;
  Prepare();
  EXPECT_EQ(Value(u"Answered"), kStoredBase);
  // Offset 5 is inside the width that the answer claims but beyond the two bytes that its digits
  // give, so it counts as unanswered.
  EXPECT_EQ(ReadQuestionValue(Control(u"Withheld")), std::nullopt);

  Edit(u"Answered", 7);
  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
  EXPECT_EQ(driver.store[0], 7);
  EXPECT_EQ(driver.store[5], kStoredBase + 5);
}

TEST_F(Save, ADriverSettingItsBufferLeavesTheUnansweredBytesUnwritten) {
  forms.Form(1, u"Form", [&] {
    forms.Numeric({.prompt = u"Answered", .storage = store.At(2), .flags = EFI_IFR_FLAG_CALLBACK},
                  {.maximum = 255});
    Number(u"Withheld", 5);
  });
  fake::FormDriver& driver = PublishFilled();
  driver.answered_blocks = {{0, 4}};
  driver.on_callback = [](fake::FormDriver::Call& call, auto&) {
    // Other actions are declined, so that the buffer is set during the CHANGING call that the test
    // makes below and not while the forms open.
    if (call.action != EFI_BROWSER_ACTION_CHANGING) return EFI_UNSUPPORTED;
    // As drivers do, it sets its whole buffer, with zeros for the bytes that it was not asked for.
    std::u16string block = u"OFFSET=0&WIDTH=8&VALUE=0000000009076564";
    // The size is in bytes and includes the terminator. The `false` in the call below means that
    // the block is given to the browser rather than fetched from it.
    size_t size = (block.size() + 1) * sizeof(char16_t);
    return FormBrowser().BrowserCallback(&FormBrowser(), &size, block.data(), false, &kTestFormSet, u"Store");
  };
  Prepare();
  const CONTROL_RECORD& answered = Control(u"Answered");
  // The edit comes first, as the callback is asked about the new value; the block that it sets
  // then carries the same 7 at offset 2.
  Edit(u"Answered", 7);
  EXPECT_EQ(InvokeControlCallback(answered, answered.question_id, EngineAction::kChanging), EFI_SUCCESS);

  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
  // The block 0000000009076564 reads as 100, 101, 7, 9 and four zeros. Byte 3 was answered, so its
  // change from 103 to 9 is saved. Bytes 4 and 5 were not, so their zeros are dropped and the
  // store keeps 104 and 105.
  EXPECT_THAT(ToVector(ByteSpan(driver.store).first(6)),
              ElementsAre(kStoredBase, kStoredBase + 1, 7, 9, kStoredBase + 4, kStoredBase + 5));
}

// Many drivers answer every callback with success, and hand back the value as it came.
TEST_F(Save, AValueThatACallbackHandsBackUnchangedIsNoAnswer) {
  forms.Form(1, u"Form", [&] {
    forms.Numeric({.prompt = u"Unanswered", .storage = store.At(2), .flags = EFI_IFR_FLAG_CALLBACK},
                  {.maximum = UINT16_MAX, .type = IfrType::kUint16});
    forms.CheckBox({.prompt = u"Unanswered too", .storage = store.At(5), .flags = EFI_IFR_FLAG_CALLBACK});
    forms.Numeric({.prompt = u"Edited", .storage = store.At(6), .flags = EFI_IFR_FLAG_CALLBACK},
                  {.maximum = 255});
  });
  fake::FormDriver& driver = PublishFilled();
  // The driver answers for offsets 6 to 14, which covers the edited question and leaves out the
  // two-byte one at 2 and the checkbox at 5.
  driver.answered_blocks = {{6, 9}};
  // Success without touching the value: taken as an answer, it would turn whatever the browser
  // passed in for the two unanswered questions into data for the save.
  driver.on_callback = [](auto&, auto&) { return EFI_SUCCESS; };
  Prepare();
  // An empty list restricts nothing, so from here on the driver answers in full and the save can
  // read the bytes that were missing.
  driver.answered_blocks = {};
  const CONTROL_RECORD& edited = Control(u"Edited");
  // This has to run before the edit, while the question still holds 106 and not yet 7.
  SaveControlOldValue(&edited);
  Edit(u"Edited", 7);
  EXPECT_EQ(InvokeControlCallback(edited, edited.question_id, EngineAction::kChanging), EFI_SUCCESS);
  EXPECT_EQ(Value(u"Edited"), 7u);

  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
  // Offsets 2, 3 and 5 still hold 102, 103 and 105, so nothing invented for the unanswered
  // questions was written over them.
  EXPECT_THAT(ToVector(ByteSpan(driver.store).first(7)),
              ElementsAre(kStoredBase, kStoredBase + 1, kStoredBase + 2, kStoredBase + 3, kStoredBase + 4,
                          kStoredBase + 5, 7));
}

TEST_F(Save, AByteThatChangedBehindTheBrowsersBackKeepsTheValueThatTheSaveRead) {
  forms.Form(1, u"Form", [&] { Number(u"Edited", 0); });
  fake::FormDriver& driver = PublishFilled();
  // Its answer leaves bytes unknown, so the save reads the store again.
  driver.answered_blocks = {{0, 4}};
  Prepare();
  driver.answered_blocks = {};
  // Prepare was told 102 for this byte. Writing that remembered value back along with the edit
  // would undo the driver's own change to 9.
  driver.store[2] = 9;
  Edit(u"Edited", 7);

  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
  EXPECT_THAT(ToVector(ByteSpan(driver.store).first(3)), ElementsAre(7, kStoredBase + 1, 9));
}

TEST_F(Save, AnAnswerWithLowerCaseDigitsReadsAsTheSame) {
  forms.Form(1, u"Form", [&] {
    Number(u"Edited", 0);
    Number(u"Kept", 10);
  });
  fake::FormDriver& driver = PublishFilled();
  // A script entry is used up by the call that it shapes. The check after Prepare that the script
  // is empty therefore proves that the lower-case answer was really given.
  driver.script = {{.lower_case = true}};
  Prepare();
  ASSERT_THAT(driver.script, IsEmpty());
  // The value is 110, which is 6e in hexadecimal, so reading it right depends on accepting the
  // lower-case letter.
  EXPECT_EQ(Value(u"Kept"), kStoredBase + 10u);
  Edit(u"Edited", 7);

  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
  EXPECT_THAT(
      ToVector(ByteSpan(driver.store).first(11)),
      ElementsAre(7, kStoredBase + 1, kStoredBase + 2, kStoredBase + 3, kStoredBase + 4, kStoredBase + 5,
                  kStoredBase + 6, kStoredBase + 7, kStoredBase + 8, kStoredBase + 9, kStoredBase + 10));
}

TEST_F(Save, AnUnreadableStoreIsWrittenOnlyOverAFreshRead) {
  forms.Form(1, u"Form", [&] { Number(u"A", 3); });
  fake::FormDriver& driver = PublishFilled();
  driver.read_error = EFI_DEVICE_ERROR;
  Prepare();
  Edit(u"A", 7);

  // With the rest of the store unknown, the save cannot build a configuration around the edit. It
  // passes on the read error, routes nothing and keeps the edit for the next attempt.
  EXPECT_EQ(SaveAllVariables(), EFI_DEVICE_ERROR);
  EXPECT_THAT(driver.routed, IsEmpty());
  driver.read_error = EFI_SUCCESS;
  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
  // Once the driver answers, the neighbours come from that fresh read, and the 7 is the one byte
  // that differs.
  EXPECT_THAT(ToVector(ByteSpan(driver.store).first(5)),
              ElementsAre(kStoredBase, kStoredBase + 1, kStoredBase + 2, 7, kStoredBase + 4));
}

TEST_F(Save, OnlyAMissingStoreIsMadeFromDefaults) {
  for (const EFI_STATUS refusal : {EFI_NOT_FOUND, EFI_DEVICE_ERROR}) {
    SCOPED_TRACE(refusal);
    // Each round starts with a new builder, or the second would add its form to a set that already
    // has one. The store has to be declared again before Number places questions in it.
    forms = board::FormBuilder({.guid = kTestFormSet, .title = u"Test Forms"});
    forms.BufferStore(kTestFormSet, "Store", kStoreSize);
    forms.Form(1, u"Form", [&] {
      Number(u"Defaulted", 0, 5);
      Number(u"Edited", 1);
    });
    fake::FormDriver& driver = PublishFilled();
    driver.read_error = refusal;
    Prepare();
    // The refusal applies to the opening read alone; the save finds a driver that answers.
    driver.read_error = EFI_SUCCESS;
    Edit(u"Edited", 7);
    EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
    // After EFI_NOT_FOUND the default 5 counts as the value and is written. After EFI_DEVICE_ERROR
    // a value may well exist, so the default is not used and the stored 100 stays.
    EXPECT_EQ(driver.store[0], refusal == EFI_NOT_FOUND ? 5 : kStoredBase);
    EXPECT_EQ(driver.store[1], 7);
    // The driver has to go before the next round publishes another one with the same form set and
    // store.
    driver.Remove();
  }
}

TEST_F(Save, QuestionsPastTheirStoreAreGreyedAndNeverWritten) {
  const board::Store small = forms.VariableStore(kTestFormSet, "Small", 4, uefi::kPersistent);
  firmware.variables.Set(u"Small", kTestFormSet, {1, 2, 3, 4}, uefi::kPersistent);
  forms.Form(1, u"Form", [&] {
    Number(u"Inside", 0);
    // The store's size is the first offset outside it, so this is the nearest miss; offset 200 in
    // the four-byte store is a distant one.
    Number(u"Beyond", kStoreSize);
    forms.Numeric({.prompt = u"Far", .storage = small.At(200)}, {.maximum = 255});
  });
  fake::FormDriver& driver = PublishFilled();
  Prepare();
  for (const auto* prompt : {u"Beyond", u"Far"}) {
    EXPECT_EQ(EvaluateControlConditions(Control(prompt)), ConditionResult::kGreyedOut);
    // Greying is not relied on alone: a direct write to the question has to fail as well.
    EXPECT_NE(WriteQuestionValue(Control(prompt), 9), EFI_SUCCESS);
  }
  Edit(u"Inside", 7);

  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
  EXPECT_EQ(driver.store[0], 7);
  EXPECT_THAT(firmware.Variable(u"Small"), ElementsAre(1, 2, 3, 4));
}

TEST_F(Save, BytesPastAShortVariableTakeTheirDefaultsAndTheSaveWritesItWhole) {
  const board::Store efi = forms.VariableStore(kTestFormSet, "Short", 4, uefi::kPersistent);
  // The variable has two bytes although its store declares four, so offset 0 is backed by stored
  // data and offset 3 is not.
  firmware.variables.Set(u"Short", kTestFormSet, {1, 2}, uefi::kPersistent);
  Show([&] {
    forms.Numeric({.prompt = u"Stored", .storage = efi.At(0), .standard = 9}, {.maximum = 255});
    forms.Numeric({.prompt = u"Past the end", .storage = efi.At(3), .standard = 6}, {.maximum = 255});
  });
  EXPECT_EQ(Value(u"Stored"), 1u);
  EXPECT_EQ(Value(u"Past the end"), 6u);

  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
  // Byte 0 keeps its stored 1 in spite of its default 9, byte 3 takes its default 6, and byte 2,
  // which has neither, becomes 0. The save writes all four bytes although nothing was edited.
  EXPECT_THAT(firmware.Variable(u"Short"), ElementsAre(1, 2, 0, 6));
}

TEST_F(Save, StoresEditsBetweenItsTwoAnnouncements) {
  fake::FormDriver& driver = Show([&] { Number(u"A", 3); });
  Edit(u"A", 7);
  EXPECT_EQ(driver.store[3], 0);

  std::vector<uint8_t> seen;
  const auto look = [&] { seen.push_back(driver.store[3]); };
  // Both events run the same function, so the order of `seen` tells the moments apart: 0 is the
  // store before the write and 7 the store after it. The events are held in locals so that they
  // last through the save.
  const auto before = uefi::Event::OnProtocol(kBeforeSaveGuid, look);
  const auto after = uefi::Event::OnProtocol(kAfterSaveGuid, look);
  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
  EXPECT_THAT(seen, ElementsAre(0, 7));
}

TEST_F(Save, WritesNothingWhileANoSubmitConditionHolds) {
  // Stands in for the message box and returns at once, so the refusal does not wait for a user.
  POST_MANAGER_PROTOCOL manager = {.ShowPostMessageBox = Answer<EFI_SUCCESS>};
  firmware.handles.Add<POST_MANAGER_PROTOCOL>(&manager);
  Show([&] { forms.NoSubmitIf(board::Equals(Number(u"A", 0), 7), u"Not seven"); });
  Edit(u"A", 7);

  // Counted after the forms are shown, so that variables written while setting up are not blamed
  // on the save.
  const size_t writes = firmware.variables.writes().size();
  EXPECT_EQ(SaveAllVariables(), EFI_ABORTED);
  EXPECT_THAT(firmware.routing.routed, IsEmpty());
  EXPECT_EQ(firmware.variables.writes().size(), writes);
  // The refused save leaves the edit in place, so the user can correct it.
  EXPECT_EQ(Value(u"A"), 7u);
}

TEST_F(Save, ReportsALostChangeButKeepsItAndWritesTheRest) {
  fake::FormDriver& driver = Show([&] { Number(u"A", 0); });
  // Writes the number 5 into two bytes at offset 0, which ends up as 5, 0 with the low byte first.
  WriteVariableNumber(kTimeoutVariable, 0, 2, 5);
  Edit(u"A", 7);
  firmware.variables.FailWrites(u"SetupTimeout", EFI_OUT_OF_RESOURCES);

  EXPECT_EQ(SaveAllVariables(), EFI_OUT_OF_RESOURCES);
  // The failed variable does not stop the save: the driver's store gets its edit, and the error is
  // still returned.
  EXPECT_EQ(driver.store[0], 7);
  firmware.variables.StopFailing();
  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
  // The lost change was kept as pending, so the next save writes it without another edit.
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
    // The second checkbox gets its value from here, since the driver's ExtractConfig gives none.
    call.value.b = true;
    return EFI_SUCCESS;
  };
  Prepare();
  // Each checkbox adds 1, so the sum is 2 only if both the default and the callback's value
  // arrived.
  EXPECT_EQ(Value(u"Defaulted") + Value(u"Retrieved"), 2u);

  // Values that came from a default or a callback are offered to the store, but its refusal is no
  // failure while the user has changed nothing. After the edit below, the same refusal is
  // reported.
  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
  Edit(u"Defaulted", 0);
  EXPECT_EQ(SaveAllVariables(), EFI_WRITE_PROTECTED);
}

TEST_F(Save, TellsTheOverclockingStoreOfAComingReset) {
  forms.VariableStore(kTestFormSet, "Overclock", 2, uefi::kPersistent, kOverclockingStoreId);
  firmware.variables.Set(u"Overclock", kTestFormSet, {0, 0}, uefi::kPersistent);
  Show([&] { Number(u"A", 0); });
  SaveAllVariables();
  // The save without a pending reset is the comparison: it leaves the first byte at 0, so the 1
  // further down comes from the reset flag.
  EXPECT_THAT(firmware.Variable(u"Overclock"), ElementsAre(0, 0));
  SetResetRequired(true);
  SaveAllVariables();
  EXPECT_THAT(firmware.Variable(u"Overclock"), ElementsAre(1, 0));
}

TEST_F(Save, DiscardReloadsAndCallsOffTheResetUnlessSomethingWasSaved) {
  fake::FormDriver& driver = Show([&] { Number(u"A", 0); });
  // Set after the browser has read the store, so the 3 expected below can come from nothing but a
  // new read.
  driver.store[0] = 3;
  for (const bool saved : {true, false}) {
    Edit(u"A", 7);
    SetResetRequired(true);
    SetValuesSavedInSession(saved);
    EXPECT_EQ(DiscardChanges(), EFI_SUCCESS);
    EXPECT_EQ(Value(u"A"), 3u);
    // With values already saved in the session the reset is still needed and the flag stays true;
    // with none saved, discarding clears it.
    EXPECT_EQ(State().ResetRequired, saved);
  }
}

TEST_F(Save, OneFormIsSubmittedOrDiscardedWithTheFormsThatItLeadsTo) {
  forms.Form(2, u"Outside", [&] { Number(u"C", 2); });
  forms.Form(3, u"Inner", [&] {
    Number(u"B", 1);
    // This link closes a circle, 1 to 3 to 1, so following links has to stop at forms already
    // visited.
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
  // Form 1 leads to form 3, so A and B are written. No link reaches form 2, so the edit of C stays
  // in the browser and its byte is still 0.
  EXPECT_THAT(ToVector(ByteSpan(driver.store).first(3)), ElementsAre(5, 5, 0));
  edit_all(6);
  EXPECT_EQ(DiscardForm(Page(3).index), EFI_SUCCESS);
  // Starting at form 3, the link back takes in form 1 too: A and B return to the submitted 5,
  // while C keeps its 6.
  EXPECT_THAT((std::vector{Value(u"A"), Value(u"B"), Value(u"C")}), ElementsAre(5, 5, 6));
}

}  // namespace
}  // namespace engine
