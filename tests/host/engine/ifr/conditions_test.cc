#include "engine/ifr/conditions.h"

#include <gmock/gmock.h>

#include "engine/browser/callbacks.h"
#include "engine/core/driver_instance.h"
#include "engine/ifr/question.h"
#include "engine/variables/cache.h"
#include "engine/variables/save.h"
#include "tests/support/form_driver.h"
#include "uefi/platform/setup_variables.h"

namespace engine {
namespace {

using board::Always;
using board::Equals;
using board::Expression;
using testing::ElementsAre;
using enum ConditionResult;

std::vector<std::u16string> boxes;

EFI_STATUS EFIAPI RecordBox(const char16_t* title, const char16_t* message, uint8_t, uint8_t*) {
  boxes.push_back(title + std::u16string(u": ") + message);
  return EFI_SUCCESS;
}

// Counts the reads of a driver's store.
int store_reads = 0;
decltype(EFI_HII_CONFIG_ACCESS_PROTOCOL::ExtractConfig) read_store = nullptr;

EFI_STATUS EFIAPI CountedRead(EFI_HII_CONFIG_ACCESS_PROTOCOL* self, const char16_t* request,
                              const char16_t** progress, char16_t** results) {
  ++store_reads;
  return read_store(self, request, progress, results);
}

class Conditions : public FormsTest {
 protected:
  static ConditionResult Of(std::u16string_view prompt) { return EvaluateControlConditions(Control(prompt)); }
};

TEST_F(Conditions, NestedOnesCombine) {
  const auto label = [&](const char16_t* text) { return [&, text] { forms.Label(text); }; };
  forms.SuppressIf(Equals(1, 1), [&] { forms.Form(2, u"Whole form", label(u"On a form")); });
  Show([&] {
    forms.CheckBox({.prompt = u"Switch", .id = 1, .storage = store.At(0)});
    forms.SuppressIf(!Always(), [&] { forms.GreyOutIf(Always(), label(u"Grey in shown")); });
    forms.GreyOutIf(Always(), [&] {
      forms.SuppressIf(Always(), label(u"Hidden in grey"));
      forms.GreyOutIf(!Always(), label(u"Plain in grey"));
    });
    forms.SuppressIf(Equals(99, 0), [&] {
      forms.Label(u"Broken condition");
      forms.GreyOutIf(Always(), label(u"Grey in broken"));
    });
    forms.NoSubmitIf(Always(), u"Never");
    forms.Label(u"Behind a validation");
  });

  EXPECT_EQ(Of(u"Grey in shown"), kGreyedOut);
  EXPECT_EQ(Of(u"Hidden in grey"), kSuppressed);
  EXPECT_EQ(Of(u"Plain in grey"), kGreyedOut);
  EXPECT_EQ(Of(u"Broken condition"), kNone);
  EXPECT_EQ(Of(u"Grey in broken"), kGreyedOut);
  EXPECT_EQ(Of(u"Behind a validation"), kNone);
  EXPECT_EQ(Of(u"On a form"), kNone);
  Edit(u"Switch", 1);
  EXPECT_EQ(Of(u"On a form"), kSuppressed);

  Control(u"On a form").flags |= kControlGreyForUser;
  Control(u"Switch").flags |= kControlHiddenFromUser;
  EXPECT_EQ(Of(u"On a form"), kNone);
  post::SetAccessLevel(AccessLevel::kUser);
  EXPECT_EQ(Of(u"On a form"), kGreyedOut);
  EXPECT_EQ(Of(u"Switch"), kSuppressed);
}

TEST_F(Conditions, AskAStoreThatRefusedToBeReadAgainOnlyOnceItMayAnswer) {
  const char16_t* const kTested[] = {u"A", u"B", u"C"};
  forms.Form(1, u"Form", [&] {
    forms.CheckBox({.prompt = u"Switch", .id = 1, .storage = store.At(0), .flags = EFI_IFR_FLAG_CALLBACK});
    for (const char16_t* prompt : kTested)
      forms.SuppressIf(Equals(1, 1), [&, prompt] { forms.Label(prompt); });
  });
  fake::FormDriver& driver = Publish(forms);
  driver.disowns_store = true;
  read_store = std::exchange(driver.ExtractConfig, CountedRead);
  Prepare();

  store_reads = 0;
  for (int round = 0; round < 3; ++round) {
    for (const char16_t* prompt : kTested) EXPECT_EQ(Of(prompt), kNone);
  }
  EXPECT_EQ(store_reads, 1);

  driver.disowns_store = false;
  driver.store[0] = 1;
  EXPECT_EQ(Of(u"A"), kNone);
  InvokeControlCallback(Control(u"Switch"), 1, EngineAction::kRetrieve);
  EXPECT_EQ(Of(u"A"), kSuppressed);

  driver.disowns_store = true;
  InitVariableCache();
  store_reads = 0;
  EXPECT_EQ(Of(u"B"), kNone);
  EXPECT_EQ(Of(u"C"), kNone);
  EXPECT_EQ(store_reads, 1) << "a new cache asks once again";
}

TEST_F(Conditions, OptionsComeAndGoAndCanBeReplaced) {
  Show([&] {
    forms.CheckBox({.prompt = u"Switch", .id = 1, .storage = store.At(0)});
    const auto extra = [&] { forms.SuppressIf(Equals(1, 0), [&] { forms.AddOption({u"Extra", 2}); }); };
    forms.GreyOutIf(Equals(1, 1), [&] {
      forms.OneOf({.prompt = u"Choice", .inside = extra}, {{u"Plain", 1}});
    });
  });
  CONTROL_RECORD& choice = Control(u"Choice");
  const auto values = [&] {
    std::vector<uint64_t> result;
    for (const QuestionOption& option : GetQuestionOptions(choice).options) result.push_back(option.value);
    return result;
  };
  EXPECT_THAT(values(), ElementsAre(1));
  Edit(u"Switch", 1);
  EXPECT_THAT(values(), ElementsAre(1, 2));

  CloneQuestionOpcodes(choice, {{{5, 6}}});
  CloneQuestionOpcodes(choice, {{{5, 0xFFFF}, {6, 7}}}, 123);
  EXPECT_THAT(values(), ElementsAre(0xFFFF, 7));
  EXPECT_EQ(GetQuestionPrompt(choice.question), 123);
  EXPECT_EQ(EvaluateControlConditions(choice), kGreyedOut);
}

TEST_F(Conditions, ValidationSeesItsQuestionAndStopsTheSave) {
  static POST_MANAGER_PROTOCOL manager{.ShowPostMessageBox = RecordBox};
  firmware.handles.Add<POST_MANAGER_PROTOCOL>(&manager);

  const Expression self(IfrOpcode::kThis);
  const fake::FormDriver& driver = Show([&] {
    forms.String({.prompt = u"Name",
                  .storage = store.At(8),
                  .inside =
                      [&] {
                        forms.InconsistentIf(Expression(IfrOpcode::kLength, {self}) < board::Number(2),
                                             u"Short");
                      }},
                 0, 8);
    forms.Numeric({.prompt = u"Speed",
                   .storage = store.At(0),
                   .inside =
                       [&] {
                         forms.NoSubmitIf(self > board::Number(10), u"Too fast");
                         forms.NoSubmitIf(self > board::Number(20), u"Far too fast");
                       }},
                  {});
  });
  const CONTROL_RECORD& too_short = *Page(1).controls[1];
  Edit(u"Name", u'a');
  EXPECT_EQ(EvaluateControlConditions(too_short), kInconsistent);
  Edit(u"Name", u'a' | u'b' << 16);
  EXPECT_EQ(EvaluateControlConditions(too_short), kNone);

  Edit(u"Speed", 30);
  EXPECT_EQ(SaveAllVariables(), EFI_ABORTED);
  EXPECT_THAT(boxes, ElementsAre(u"Submit error: Too fast"));
  EXPECT_EQ(driver.store, ByteVector(kStoreSize));
  Edit(u"Speed", 10);
  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
  EXPECT_EQ(driver.store[0], 10);
}

EFI_STATUS EFIAPI FailBox(const char16_t*, const char16_t*, uint8_t, uint8_t*) { return EFI_DEVICE_ERROR; }

TEST_F(Conditions, ASaveIsNotRefusedSilentlyWhenItsBoxCannotBeShown) {
  static POST_MANAGER_PROTOCOL failing{.ShowPostMessageBox = FailBox};
  const fake::FormDriver& driver = Show([&] {
    forms.Numeric({.prompt = u"Speed",
                   .storage = store.At(0),
                   .inside = [&] { forms.NoSubmitIf(Always(), u"Too fast"); }},
                  {});
  });

  // No box interface at all.
  Edit(u"Speed", 30);
  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
  EXPECT_EQ(driver.store[0], 30);

  // An interface that refuses to show the box.
  firmware.handles.Add<POST_MANAGER_PROTOCOL>(&failing);
  Edit(u"Speed", 40);
  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
  EXPECT_EQ(driver.store[0], 40);
}

TEST_F(Conditions, MarkSpecialControls) {
  const board::Store actions = forms.BufferStore(kSetupActionGuid, "SetupAction", 2);
  forms.Form(2, u"Markers",
             [&] { forms.Numeric({.id = 9, .storage = actions.At(0)}, {.type = IfrType::kUint16}); });
  Show([&] {
    forms.CheckBox({.id = 1, .storage = store.At(0)});
    forms.SuppressIf(Equals(1, kPolledActionValue), [&] {
      forms.Action({u"Polled"});
      forms.GreyOutIf(board::IsOneOf(9, {0x27, 1}), [&] { forms.Ref({u"Flash"}, 0); });
    });
  });

  const auto test = FindConditionTest(Control(u"Flash"));
  ASSERT_TRUE(test);
  EXPECT_EQ(test->special->guid, kSetupActionGuid);
  EXPECT_EQ(test->value, 0x27);
  EXPECT_TRUE(Variables()[test->variable]->Has(kVariableNeverWritten));
  EXPECT_EQ(GetConditionValue(Control(u"Polled")), kNotSpecial);
  EXPECT_EQ(Control(u"Polled").refresh_period(), 1);
}

TEST_F(Conditions, StandardFormsRunTheirReadAndWriteExpressions) {
  using enum IfrOpcode;
  const auto access = [&](uint16_t offset) { return fake::Pack(store.id, offset, IfrType::kUint8); };
  const auto read_and_write = [&] {
    // Reads byte 1, mapping 3 to 30 and 4 to 40; writes one more than its own value into byte 2.
    forms.Opcode(kRead);
    forms.Opcode(kGet, ByteWriter().Bytes(access(1)), [&] {
      forms.Opcode(kMap, {}, [&] {
        for (const int number : {3, 30, 4, 40}) forms.Append(board::Number(number).Opcodes());
      });
    });
    forms.Opcode(kWrite);
    forms.Append(
        Expression(kSet, {Expression(kAdd, {Expression(kThis), board::Number(1)})}, access(2)).Opcodes());
  };
  forms.Opcode(
      kFormMap, ByteWriter().U16(2).U16(5).Guid(kTestFormSet).U16(6).Guid(EFI_HII_STANDARD_FORM_GUID),
      [&] { forms.Numeric({.prompt = u"Mapped", .storage = store.At(0), .inside = read_and_write}, {}); });
  Show([&] { forms.Numeric({.prompt = u"Source", .storage = store.At(1)}, {}); });
  Edit(u"Source", 4);
  Of(u"Mapped");

  EXPECT_EQ(Page(2).flags & kPageStandardMap, kPageStandardMap);
  EXPECT_EQ(ReadVariableNumber(Control(u"Mapped").variable, 0, 3), 41 << 16 | 4 << 8 | 40);
}

// They keep rules of their own, which older forms rely on; each case sets one byte behind the question.
TEST_F(Conditions, StandardFormsKeepTheRulesOfReadAndWriteExpressions) {
  using enum IfrOpcode;
  using board::Number;
  const struct {
    Expression expression;
    uint8_t written;
  } kCases[] = {
      {Expression(kConditional, {Number(1), Number(10), Number(20)}), 10},      // the middle value for true
      {Expression(kConditional, {Number(0x100), Number(10), Number(20)}), 20},  // a test of any type
      {Expression(kModulo, {Number(7), Number(3)}), 0},                         // no value, so no write
      {Expression(kNot, {Number(6)}), 6},                                       // passed over
      {Expression(kDivide, {Number(40), Number(8)}), 5},
      {Expression(kAdd, {Number(1), Expression(kUndefined)}), 0},  // no result at all
      {Expression(kAdd, {Number(1)}), 0},
  };
  const auto writes = [&] {
    for (uint16_t offset = 1; const auto& test : kCases) {
      forms.Opcode(kWrite);
      forms.Append(
          Expression(kSet, {test.expression}, fake::Pack(store.id, offset++, IfrType::kUint8)).Opcodes());
    }
  };
  forms.Opcode(kFormMap,
               ByteWriter().U16(2).U16(5).Guid(kTestFormSet).U16(6).Guid(EFI_HII_STANDARD_FORM_GUID),
               [&] { forms.Numeric({.prompt = u"Mapped", .storage = store.At(0), .inside = writes}, {}); });
  Show([] {});
  Of(u"Mapped");

  for (size_t offset = 1; const auto& test : kCases) {
    EXPECT_EQ(ReadVariableNumber(Control(u"Mapped").variable, offset, 1), test.written) << offset;
    ++offset;
  }
}

}  // namespace
}  // namespace engine
