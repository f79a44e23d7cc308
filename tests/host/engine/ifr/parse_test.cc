#include <gmock/gmock.h>

#include "engine/ifr/conditions.h"
#include "engine/ifr/form_sets.h"
#include "engine/ifr/parse_pass.h"
#include "engine/ifr/question.h"
#include "engine/strings/hii_strings.h"
#include "engine/variables/cache.h"
#include "engine/variables/save.h"
#include "tests/support/form_driver.h"
#include "uefi/platform/setup_variables.h"
#include "uefi/pool.h"
#include "uefi/protocols/device_path_to_text.h"
#include "uefi/text.h"

namespace engine {
namespace {

using board::FormBuilder;
using testing::ElementsAre;
using enum IfrOpcode;

constexpr EFI_GUID kOther = "AAAAAAAA-2222-3333-4444-555555555555"_guid;
constexpr EFI_GUID kBoard = "7B59104A-C00D-4158-87FF-F04D6396A915"_guid;

// Form drivers' paths start with their number.
char16_t* EFIAPI NumberDriver(const EFI_DEVICE_PATH_PROTOCOL* path, BOOLEAN, BOOLEAN) {
  return uefi::NewPoolString(u"Driver" + uefi::ToDecimal(uefi::DevicePath::CopyOf(path).Nodes()[0].data[0]));
}

using Parse = FormsTest;

TEST_F(Parse, EveryKindBecomesAControlInOrder) {
  Show([&] {
    forms.Opcode(kSubtitle, ByteWriter().U16(0).U16(0).U8(0), [&] { forms.Label(u"Grouped"); });
    forms.OneOf({u"One of"}, {{u"A", 0}, {u"B", 1}});
    forms.Numeric({.prompt = u"Number",
                   .flags = EFI_IFR_FLAG_RESET_REQUIRED,
                   .inside =
                       [&] {
                         forms.Refresh(60);
                         forms.InconsistentIf(board::Always(), u"No");
                         forms.NoSubmitIf(board::Always(), u"Never");
                       }},
                  {5, 70000, 3, IfrType::kUint32});
    forms.CheckBox({u"Box"});
    forms.CheckBox({.inside = [&] {
      forms.Opcode(kGuid, ByteWriter().Guid("7FDE1BF0-D936-4E50-AEF6-56A16D461CB6"_guid));
    }});
    forms.Opcode(kModalTag);
    forms.Opcode(kLocked);
    forms.Date({u"Date"});
    forms.Password({u"Password"}, 3, 20);
    forms.OrderedList({u"List"}, {{u"A", 1}, {u"B", 0x1234}}, IfrType::kUint16);
  });

  using enum ControlType;
  std::vector<ControlType> types;
  for (const CONTROL_RECORD* control : Page(1).controls) types.push_back(control->type);
  EXPECT_THAT(types, ElementsAre(kSubtitle, kText, kOneOf, kNumeric, kInconsistentIf, kNoSubmitIf, kCheckBox,
                                 kCheckBoxVariant, kNone, kNone, kDate, kPassword, kOrderedList));
  EXPECT_TRUE(IsPageFlagSet(Page(1).index));

  const CONTROL_RECORD& number = Control(u"Number");
  EXPECT_EQ(number.flags, kControlVisible | kControlResetRequired | 255 << kControlRefreshShift);
  EXPECT_EQ(number.key, 3) << "two options and an END were skipped";
  EXPECT_EQ(GetQuestionMinimum(number.question), 5u);
  EXPECT_EQ(GetQuestionMaximum(number.question), 70000u);
  EXPECT_EQ(GetQuestionStep(number.question), 3u);
  EXPECT_EQ(Control(u"Date").flags, kControlVisible | kControlReadOnly | 5 << kControlRefreshShift);
  EXPECT_EQ(GetQuestionWidth(Control(u"Password").question), 40u);
  EXPECT_EQ(GetControlStorageWidth(Control(u"List")), 4u);
  EXPECT_EQ(GetQuestionOptions(Control(u"List")).options.at(1).value, 0x1234u);
  const QuestionOptions box = GetQuestionOptions(Control(u"Box"));
  EXPECT_EQ(GetHiiString(box.hii_handle, box.options.at(1).text), u"Enabled");
}

TEST_F(Parse, DefaultsHaveTheQuestionsWidth) {
  const auto by_expression = [&](const board::Expression& value) {
    return [&, value] {
      forms.Opcode(kDefault, ByteWriter().U16(0).Write(IfrType::kOther),
                   [&] { forms.Opcode(kValue, {}, [&] { forms.Append(value.Opcodes()); }); });
    };
  };
  Show([&] {
    forms.OneOf({.prompt = u"Stores",
                 .standard = 1,
                 .manufacturing = 0x202,
                 .inside = [&] { forms.Default(1, IfrType::kUint8, 7); }},
                {}, IfrType::kUint16);
    forms.OneOf({u"Flags"}, {{u"A", 4, EFI_IFR_OPTION_DEFAULT_MFG}, {u"B", 5, EFI_IFR_OPTION_DEFAULT}});
    forms.String({.prompt = u"Text",
                  .inside = [&] { forms.Default(0, IfrType::kString, forms.strings().Add(u"hi")); }},
                 0, 3);
    forms.Numeric({.prompt = u"Constant", .inside = by_expression(board::Number(9))}, {});
    forms.Numeric({.prompt = u"Computed", .inside = by_expression(board::ValueOf(1))}, {});
  });

  EXPECT_THAT(Control(u"Stores").standard_default, ElementsAre(1, 0));
  EXPECT_THAT(Control(u"Stores").manufacturing_default, ElementsAre(2, 2));
  EXPECT_THAT(Control(u"Stores").defaults.at(2).value, ElementsAre(7, 0));
  EXPECT_THAT(Control(u"Flags").standard_default, ElementsAre(5));
  EXPECT_THAT(Control(u"Flags").manufacturing_default, ElementsAre(4));
  EXPECT_THAT(Control(u"Text").standard_default, ElementsAre('h', 0, 'i', 0, 0, 0));
  EXPECT_THAT(Control(u"Constant").standard_default, ElementsAre(9));
  EXPECT_FALSE(Control(u"Constant").Has(kControlEvaluatedDefault));
  EXPECT_THAT(Control(u"Computed").standard_default, ElementsAre());
  EXPECT_TRUE(Control(u"Computed").Has(kControlEvaluatedDefault));
}

TEST_F(Parse, QuestionsWithoutStorageKeepTheirValuesApartAndNeverSaveThem) {
  firmware.variables.Set(u"Setup", kSetupGuid, ByteVector(kSetupSize));
  const fake::FormDriver& driver = Show([&] {
    forms.Numeric({u"First"}, {});
    forms.Numeric({.prompt = u"Second", .storage = {99, 0}}, {});
  });
  Edit(u"First", 1);
  Edit(u"Second", 2);
  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);

  EXPECT_EQ(Value(u"First"), 1u);
  EXPECT_EQ(Value(u"Second"), 2u);
  EXPECT_EQ(firmware.Variable(u"Setup"), ByteVector(kSetupSize));
  EXPECT_EQ(driver.store, ByteVector(kStoreSize));
}

// The walk meets a question before a store that is declared behind it.
TEST_F(Parse, AQuestionAheadOfItsStoreNeverWritesTheBoardsSetup) {
  firmware.variables.Set(u"Setup", kSetupGuid, ByteVector(kSetupSize));
  constexpr uint16_t kLateStore = 7;
  forms.Form(1, u"Form", [&] { forms.Numeric({.prompt = u"Early", .storage = {kLateStore, 2}}, {0, 255}); });
  forms.BufferStore(kTestFormSet, "Late", kStoreSize, kLateStore);
  Publish(forms);
  Prepare();
  Edit(u"Early", 9);
  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
  EXPECT_EQ(firmware.Variable(u"Setup"), ByteVector(kSetupSize));
}

TEST_F(Parse, EachKindOfStoreIsReadAndSaved) {
  const std::string long_name(90, 'n');
  firmware.variables.Set(uefi::ToUcs2(long_name), kOther, {0, 6});
  const board::Store by_name = forms.VariableStore(kOther, long_name, 2, uefi::kPersistentRuntime);
  const board::Store names = forms.NameValueStore(kTestFormSet);  // The GUID of the buffer store.
  forms.Form(1, u"Form", [&] {
    forms.Numeric({.prompt = u"Buffer", .storage = store.At(0x10)}, {.type = IfrType::kUint16});
    forms.Numeric({.prompt = u"Variable", .storage = by_name.At(1)}, {});
    forms.Numeric({.prompt = u"Mode", .storage = names.At(forms.strings().Add(u"Mode"))}, {});
    forms.String({.prompt = u"Host", .storage = names.At(forms.strings().Add(u"Host"))}, 0, 6);
  });
  fake::FormDriver& driver = Publish(forms);
  driver.store[0x11] = 0x12;
  driver.values = {{u"Mode", u"2"}, {u"Host", u"00410042"}};
  Prepare();

  EXPECT_EQ(Value(u"Buffer"), 0x1200u);
  EXPECT_EQ(Value(u"Variable"), 6u);
  EXPECT_EQ(Value(u"Mode"), 2u);
  EXPECT_EQ(Value(u"Host"), 0x0042'0041u);
  Edit(u"Buffer", 0xABCD);
  Edit(u"Variable", 7);
  Edit(u"Mode", 3);
  Edit(u"Host", u'z');
  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);

  EXPECT_EQ(ByteReader(driver.store).Seek(0x10).U16(), 0xABCD);
  EXPECT_THAT(firmware.Variable(uefi::ToUcs2(long_name)), ElementsAre(0, 7));
  EXPECT_EQ(driver.values[u"Mode"], u"03");
  EXPECT_EQ(driver.values[u"Host"], u"007A");
}

TEST_F(Parse, TheLastReferenceMakesTheParentAndCyclesAreCut) {
  engine_state.model.attach_page = 2;
  const std::vector<uint16_t> targets[] = {{2, 3}, {3, 1, 2}, {77}, {5}, {4}};
  for (uint16_t id = 1; id <= 5; ++id) {
    forms.Form(id, u"Form", [&] {
      for (const uint16_t target : targets[id - 1]) forms.Ref({}, target);
    });
  }
  Publish(forms);
  Prepare();

  EXPECT_EQ(Page(1).parent, engine_state.model.attach_page);
  EXPECT_EQ(Page(1).flags, kPageHidden | kPageAttached);
  EXPECT_EQ(GetHiiString(Page(1).hii_handle, Page(1).title), u"Test Forms");
  EXPECT_EQ(Page(2).parent, Page(1).index);
  EXPECT_EQ(Page(3).parent, Page(2).index);
  EXPECT_EQ(Page(4).parent, Page(1).index);
  EXPECT_EQ(Page(5).parent, Page(4).index);
  EXPECT_EQ(Page(1).controls[1]->destination_page, Page(3).index);
  EXPECT_EQ(Page(3).controls[0]->destination_page, kRootPage);
  EXPECT_EQ(Pages()[kRootPage]->controls.back()->destination_page, Page(1).index);
}

TEST_F(Parse, ReferencesReachOtherFormSets) {
  static EFI_DEVICE_PATH_TO_TEXT_PROTOCOL to_text{.ConvertDevicePathToText = NumberDriver};
  firmware.handles.Add<EFI_DEVICE_PATH_TO_TEXT_PROTOCOL>(&to_text);
  FormBuilder other({kOther});
  other.Form(7, u"First", {});
  other.Form(8, u"Second", [&] { other.Ref({u"Back"}, kTestFormSet, 2); });
  Publish(other);

  const auto to_device = [&](const char16_t* prompt, const char16_t* path) {
    forms.Opcode(kRef,
                 ByteWriter().U16(forms.strings().Add(prompt)).Zeros(29).U16(forms.strings().Add(path)));
  };
  forms.Form(2, u"Own", [&] {
    forms.Ref({u"Loaded"}, kOther, 7, 42);
    forms.Ref({u"Absent"}, kBoard, 1);
    to_device(u"Device", u"Driver1");
    to_device(u"No device", u"Driver9");
  });
  Show({});

  EXPECT_EQ(Control(u"Loaded").destination_page, Page(7, kOther).index);
  EXPECT_EQ(Control(u"Loaded").destination_question, 42);
  EXPECT_EQ(Control(u"Absent").destination_page, Page(1).index);
  EXPECT_EQ(Control(u"Device").destination_page, Page(7, kOther).index);
  EXPECT_EQ(Control(u"No device").destination_page, Page(2).index);
  EXPECT_EQ(Page(2).parent, Page(8, kOther).index);
  EXPECT_EQ(Page(7, kOther).parent, kRootPage) << "or going back from there would go round for ever";
}

// A reference without a target of its own goes where its value says.
TEST_F(Parse, AReferenceByValueReachesTheQuestionThatItNames) {
  FormBuilder other({kOther});
  other.Form(7, u"First", [&] { other.Numeric({.prompt = u"Target", .id = 42}, {0, 9}); });
  Publish(other);
  const auto by_value = [&](const char16_t* prompt, const EFI_GUID& form_set) {
    // The question header alone: prompt, then no help, question id, store, offset or flags.
    const ByteWriter header = ByteWriter().U16(forms.strings().Add(prompt)).Zeros(9);
    forms.Opcode(kRef, header, [&] {
      forms.Opcode(kDefault, ByteWriter().U16(0).Write(IfrType::kRef).U16(42).U16(7).Guid(form_set).U16(0));
    });
  };
  forms.Form(2, u"Own", [&] {
    by_value(u"Found", kOther);
    by_value(u"Lost", kBoard);
  });
  Show({});
  EXPECT_EQ(Control(u"Found").destination_page, Page(7, kOther).index);
  EXPECT_EQ(Control(u"Found").destination_question, 42);
  EXPECT_EQ(Control(u"Lost").destination_page, Page(2).index);
}

TEST_F(Parse, OnlySetupFormSetsAreCountedAndTheBoardComesFirst) {
  const auto publish = [&](const board::FormSetInfo& info, uint16_t form_id) {
    FormBuilder builder(info);
    builder.Form(form_id, u"Form", {});
    return Publish(builder).hii_handle;
  };
  const EFI_HII_HANDLE plain = publish({kTestFormSet}, 1);
  publish({.guid = kOther, .class_guid = kOther}, 1);
  publish({.guid = EFI_HII_DRIVER_HEALTH_FORMSET_GUID, .class_guid = EFI_HII_DRIVER_HEALTH_FORMSET_GUID}, 1);
  publish({.guid = kBoard, .form_class = 1}, 10001);
  Prepare();

  EXPECT_EQ(firmware.Variable(u"DynamicPageCount"), fake::Pack(uint64_t{1}));
  EXPECT_EQ(Page(10001, kBoard).index, 1);
  EXPECT_EQ(Page(10001, kBoard).flags, 0u);
  EXPECT_EQ(FindPageOfFormSet(kOther), nullptr);
  EXPECT_EQ(Page(1, EFI_HII_DRIVER_HEALTH_FORMSET_GUID).flags, kPageHidden);

  engine_state.forms.send_form_selection = {{plain}};
  Prepare();
  EXPECT_EQ(Page(1).flags, 0u) << "the entry page of SendForm";
  EXPECT_EQ(FindPageOfFormSet(kBoard), nullptr);

  FreeDynamicPages();
  EXPECT_EQ(Pages().size(), GetCompiledModel().pages.size());
  EXPECT_EQ(firmware.hii.NotificationCount(), 0u);
}

TEST_F(Parse, PublishedCountReplacesAStoredOneOfOtherAttributes) {
  // Anyone may have left a variable of that name that outlives a reset, which a write of a volatile one
  // cannot replace.
  firmware.variables.Set(u"DynamicPageCount", kDynamicPageCountGuid, fake::Pack(uint64_t{5}));
  Show({});
  const auto* published = firmware.variables.Find(u"DynamicPageCount", kDynamicPageCountGuid);
  ASSERT_NE(published, nullptr);
  EXPECT_EQ(published->data, fake::Pack(uint64_t{1}));
  EXPECT_EQ(published->attributes, uefi::kVolatile);
  EXPECT_EQ(ReadVariableNumber(kDynamicPageCountVariable, 0, sizeof(uint64_t)), 1u);
}

TEST_F(Parse, MalformedFormSetsAreLeftOut) {
  ByteWriter deep;
  for (int i = 0; i < 5000; ++i) deep.Bytes(board::MakeOpcode(kSuppressIf, {}, true));
  for (int i = 0; i < 5000; ++i) deep.Bytes(board::MakeOpcode(kEnd));
  const ByteVector faults[] = {{0x03, 0x00}, {0x07, 0x04, 0, 0},       {0x03, 0x7F},
                               {0x0A, 0x82}, {0x14, 0x06, 1, 0, 9, 0}, deep.Take()};
  for (const ByteVector& fault : faults) {
    FormBuilder broken({kOther});
    broken.Form(1, u"Form", [&] { broken.Append(fault); });
    Publish(broken);
  }
  Show([&] {
    // An option whose scope is never closed is a known slip of some compilers.
    forms.OneOf({.prompt = u"Fine",
                 .inside = [&] { forms.Append(board::MakeOpcode(kOneOfOption, ByteVector(5), true)); }},
                {});
    forms.Label(u"Behind it");
  });

  EXPECT_EQ(FindPageOfFormSet(kOther), nullptr);
  EXPECT_EQ(Page(1).controls.size(), 2u);
  EXPECT_EQ(GetDynamicPageCount(), 1u);
}

TEST_F(Parse, CompiledPagesAreKeptUntilTheirPackageChangesLength) {
  FormBuilder board({.guid = kBoard, .form_class = 1});
  size_t condition = 0;
  size_t question = 0;
  const auto here = [&] { return board.FormsPackage().size() - kIfrHeaderSize; };
  board.Form(0x2712, u"Main", [&] {
    condition = here();
    board.GreyOutIf(board::Always(), [&] {
      board.SuppressIf(board::Always(), [&] { board.Label(u"Sibling"); });
      question = here();
      board.CheckBox({.storage = {1, 9}});
    });
  });
  fake::FormDriver& driver = Publish(board);

  CompiledModel compiled = GetCompiledModel();
  compiled.form_set_lengths = {static_cast<uint32_t>(board.FormsPackage().size())};
  compiled.pages[1] = {
      {.form_set = 1, .form_id = 0x2712, .title = 77},
      {{{.type = ControlType::kCheckBox}, question, static_cast<int64_t>(condition - question)}}};
  SetCompiledModel(compiled);
  Prepare();

  ASSERT_EQ(GetPageControlCount(1), 1u);
  EXPECT_EQ(GetPageControl(1, 0)->offset, 9u);
  EXPECT_EQ(EvaluateControlConditions(*GetPageControl(1, 0)), ConditionResult::kGreyedOut);
  EXPECT_EQ(GetQuestionPrompt(Pages()[kRootPage]->controls.at(2)->question), 77);
  EXPECT_EQ(Pages()[2]->hii_handle, nullptr) << "its form is absent";
  EXPECT_EQ(GetDynamicPageCount(), 0u);

  board.Form(5, u"New", {});
  driver.Update(board);
  Prepare();
  EXPECT_EQ(GetPageControlCount(1), 2u);
  EXPECT_EQ(Page(5, kBoard).index, 2);
  EXPECT_EQ(Pages()[3]->form_id, 10003);
}

TEST_F(Parse, TheThreeHundredthVariableIsReportedAndKept) {
  const size_t known = Variables().size() + 2;  // With the form set's "Setup" and "Store".
  for (size_t i = known; i < 299; ++i) forms.BufferStore(kOther, std::to_string(i), 0);
  fake::FormDriver& driver = Show({});
  EXPECT_THAT(ConsoleText(), testing::Not(testing::HasSubstr("Maximum")));

  forms.BufferStore(kOther, "Last", 0);
  driver.Update(forms);
  Prepare();
  EXPECT_THAT(ConsoleText(), testing::HasSubstr("Reached KVB Maximum supported variables"));
  EXPECT_EQ(Variables().back()->name, u"Last");
}

TEST_F(Parse, RaidPackageListsAreSteppedThrough) {
  const FormBuilder raid({"D37BCD57-ABA1-44E6-A92C-898B158F2F59"_guid});
  const EFI_HII_HANDLE first = Publish(raid).hii_handle;
  Publish(forms);
  const EFI_HII_HANDLE second = Publish(raid).hii_handle;

  uint16_t number = 0;
  EXPECT_EQ(FindRaidConfigHandle(number), first);
  EXPECT_EQ(FindRaidConfigHandle(number), second);
  EXPECT_EQ(FindRaidConfigHandle(number), nullptr);
  EXPECT_EQ(number, 2);
}

TEST_F(Parse, BuiltStringsKeepFixedIdsInEveryLanguage) {
  static constexpr board::Translation kGerman[] = {{u"Boot", u"Start"}};
  forms.strings().AddLanguage("de-DE", u"Deutsch", kGerman);
  const EFI_HII_HANDLE handle = Show([&] { forms.Label({900, u"Boot"}, u"UEFI"); }).hii_handle;

  EXPECT_EQ(firmware.hii.String(handle, 900), u"Boot");
  EXPECT_EQ(firmware.hii.String(handle, 900, "de-DE"), u"Start");
  EXPECT_EQ(firmware.hii.String(handle, Control(u"Boot").question[ifr::kTextTwo], "de-DE"), u"UEFI");
}

}  // namespace
}  // namespace engine
