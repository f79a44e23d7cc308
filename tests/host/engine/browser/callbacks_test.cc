#include "engine/browser/callbacks.h"

#include <gmock/gmock.h>

#include "engine/browser/form_browser.h"
#include "engine/browser/passwords.h"
#include "engine/core/hooks.h"
#include "engine/strings/hii_strings.h"
#include "engine/variables/cache.h"
#include "tests/support/form_driver.h"
#include "uefi/platform/setup_variables.h"
#include "uefi/protocols/form_browser2.h"

namespace engine {
namespace {

using Call = fake::FormDriver::Call;
using testing::ElementsAre;
using testing::Pair;

constexpr uint8_t kCallback = EFI_IFR_FLAG_CALLBACK;

class Callbacks : public FormsTest {
 protected:
  fake::FormDriver& ShowNumber() {
    return Show([&] {
      forms.Numeric({.prompt = u"A", .storage = store.At(1), .flags = kCallback}, {.maximum = 255});
    });
  }

  static EFI_STATUS Activate(const CONTROL_RECORD& control) {
    return InvokeControlCallback(control, control.question_id, EngineAction::kChanging);
  }

  static EFI_STATUS Change(std::u16string_view prompt, ByteSpan value) {
    const CONTROL_RECORD& control = Control(prompt);
    SaveControlOldValue(&control);
    WriteVariableValue(control.variable, control.offset, value);
    return Activate(control);
  }

  // The action and the first byte of the value of each call since the last time.
  static std::vector<std::pair<size_t, int>> TakeCalls(fake::FormDriver& driver) {
    std::vector<std::pair<size_t, int>> calls;
    for (const Call& call : std::exchange(driver.calls, {})) calls.emplace_back(call.action, call.value.u8);
    return calls;
  }

  // Runs `body` as the driver, inside a callback.
  static void InsideCallback(fake::FormDriver& driver, const std::function<void()>& body) {
    driver.on_callback = [&](Call&, auto&) {
      body();
      return EFI_UNSUPPORTED;
    };
    InvokeControlCallback(Control(u"A"), 1, EngineAction::kRetrieve);
    driver.on_callback = {};
  }

  static EFI_STATUS SetData(std::u16string blocks, const char16_t* name = u"Store") {
    size_t size = (blocks.size() + 1) * sizeof(char16_t);
    return FormBrowser().BrowserCallback(&FormBrowser(), &size, blocks.data(), false, &kTestFormSet, name);
  }
};

TEST_F(Callbacks, DriverThatHandlesOnlyChangedCanBeEdited) {
  fake::FormDriver& driver = ShowNumber();
  EXPECT_THAT(TakeCalls(driver),
              ElementsAre(Pair(EFI_BROWSER_ACTION_FORM_OPEN, 0), Pair(EFI_BROWSER_ACTION_RETRIEVE, 0)));

  EXPECT_EQ(Change(u"A", ByteVector{7}), EFI_SUCCESS);
  EXPECT_EQ(Value(u"A"), 7u);
  EXPECT_THAT(TakeCalls(driver),
              ElementsAre(Pair(EFI_BROWSER_ACTION_CHANGING, 7), Pair(EFI_BROWSER_ACTION_CHANGED, 7)));
}

TEST_F(Callbacks, DriverSeesTheOldValueAndMayAmendRefuseOrDiscardTheNew) {
  fake::FormDriver& driver = ShowNumber();
  const struct {
    EFI_STATUS answer;
    EFI_BROWSER_ACTION_REQUEST request;
    uint64_t value_afterwards;
    size_t calls;
  } cases[] = {
      {EFI_ACCESS_DENIED, EFI_BROWSER_ACTION_REQUEST_NONE, 0, 1},
      {EFI_SUCCESS, EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD, 0, 2},
      {EFI_SUCCESS, EFI_BROWSER_ACTION_REQUEST_NONE, 8, 2},
  };
  for (const auto& each : cases) {
    driver.calls.clear();
    driver.on_callback = [&](Call& call, EFI_BROWSER_ACTION_REQUEST& request) {
      if (call.action != EFI_BROWSER_ACTION_CHANGING) return EFI_DEVICE_ERROR;
      EXPECT_EQ(Value(u"A"), 0u);
      ++call.value.u8;
      request = each.request;
      return each.answer;
    };
    EXPECT_EQ(Change(u"A", ByteVector{7}), each.answer);
    EXPECT_EQ(Value(u"A"), each.value_afterwards);
    EXPECT_EQ(driver.calls.size(), each.calls);
  }
}

TEST_F(Callbacks, EachKindOfQuestionPassesItsType) {
  fake::FormDriver& driver = Show([&] {
    const auto question = [&](const char16_t* prompt) {
      return board::Question{.prompt = prompt, .storage = store.At(0), .flags = kCallback};
    };
    forms.Numeric(question(u"Number"), {.maximum = 9, .type = IfrType::kUint32});
    forms.CheckBox(question(u"Box"));
    forms.Date(question(u"Date"), QF_STORAGE_NORMAL);
    forms.OrderedList(question(u"List"), {{u"x", 1}, {u"y", 2}, {u"z", 3}, {u"w", 4}}, IfrType::kUint64);
    forms.Action({.prompt = u"Action", .flags = kCallback}, u"configuration");
    forms.Ref(question(u"Link"), 1);
  });
  Edit(u"Number", 1);

  const auto first_call = [&](const char16_t* prompt) {
    driver.calls.clear();
    Activate(Control(prompt));
    return driver.calls.at(0);
  };
  EXPECT_EQ(first_call(u"Number").type, EFI_IFR_TYPE_NUM_SIZE_32);
  EXPECT_EQ(first_call(u"Box").type, EFI_IFR_TYPE_BOOLEAN);
  EXPECT_EQ(first_call(u"Date").type, EFI_IFR_TYPE_DATE);
  EXPECT_EQ(first_call(u"List").type, EFI_IFR_TYPE_BUFFER);

  const Call action = first_call(u"Action");
  EXPECT_EQ(action.type, EFI_IFR_TYPE_OTHER);
  EXPECT_EQ(GetHiiString(driver.hii_handle, action.value.string), u"configuration");

  const Call link = first_call(u"Link");
  EXPECT_EQ(link.type, EFI_IFR_TYPE_REF);
  EXPECT_EQ(ToVector(BytesOf(link.value)), ByteVector(sizeof(EFI_IFR_TYPE_VALUE)));
  EXPECT_EQ(driver.calls.size(), 1u) << "a link gets no CHANGED";
}

TEST_F(Callbacks, TextComesBackCutToItsQuestion) {
  fake::FormDriver& driver =
      Show([&] { forms.String({.prompt = u"Name", .storage = store.At(0), .flags = kCallback}, 0, 3); });
  driver.on_callback = [&](Call& call, auto&) {
    call.value.string = AddHiiStringAllLanguages(driver.hii_handle, u"much longer");
    return EFI_SUCCESS;
  };
  Change(u"Name", fake::TerminatedBytes(u"ab"));
  EXPECT_EQ(ByteReader(CopyCachedVariable(Control(u"Name").variable)).Ucs2String(), u"muc");
}

TEST_F(Callbacks, PasswordReachesTheDriverAsTypedIsCachedEncodedAndLeavesNoString) {
  const auto passwords = forms.BufferStore(kEngineVariableGuid, "QELKVBSetup", sizeof(PASSWORD_RECORD));
  fake::FormDriver& driver = Show(
      [&] { forms.Password({.prompt = u"User", .storage = passwords.At(0), .flags = kCallback}, 3, 20); });
  std::vector<std::u16string> seen;
  driver.on_callback = [&](Call& call, auto&) {
    seen.push_back(firmware.hii.String(driver.hii_handle, call.value.string));
    return EFI_SUCCESS;
  };
  ByteVector encoded = fake::TerminatedBytes(u"secret");
  encoded.resize(sizeof(PASSWORD_RECORD::user_password));
  EncodePassword(encoded);
  const auto cached = [&] {
    return ToVector(ByteSpan(CurrentCache()[kPasswordVariable]).first(encoded.size()));
  };

  SaveControlOldString(Control(u"User"), u"secret");
  Change(u"User", encoded);
  EXPECT_THAT(seen, ElementsAre(u"secret", u"secret"));
  EXPECT_EQ(firmware.hii.String(driver.hii_handle, driver.calls.back().value.string), u"");
  EXPECT_EQ(cached(), encoded);

  BroadcastBrowserAction(EngineAction::kRetrieve);
  EXPECT_EQ(cached(), encoded) << "encoding it again would decode it";
}

TEST_F(Callbacks, NoTextThatTheDriverReturnsReplacesTheHashOfASetupPassword) {
  const auto passwords = forms.BufferStore(kEngineVariableGuid, "QELKVBSetup", sizeof(PASSWORD_RECORD));
  fake::FormDriver& driver = Show(
      [&] { forms.Password({.prompt = u"User", .storage = passwords.At(0), .flags = kCallback}, 3, 20); });
  const CONTROL_RECORD& question = Control(u"User");
  driver.on_callback = [&](Call& call, auto&) {
    call.value.string = question.prompt;
    return EFI_SUCCESS;
  };
  SaveControlOldValue(&question);
  SaveControlOldString(question, u"secret");
  ASSERT_EQ(WritePassword(question, u"secret"), EFI_SUCCESS);
  const ByteVector hashed = CopyCachedVariable(kPasswordVariable);
  EXPECT_EQ(ByteReader(hashed).U16(), 0xFFFF);

  InvokeControlCallback(question, question.question_id, EngineAction::kChanging);
  EXPECT_EQ(CopyCachedVariable(kPasswordVariable), hashed);
  EXPECT_TRUE(ComparePassword(question, u"secret"));
}

TEST_F(Callbacks, BrowserCallbackHandsOutTheEditedStore) {
  fake::FormDriver& driver = ShowNumber();
  Edit(u"A", 0xAB);
  InsideCallback(driver, [&] {
    size_t size = 0;
    EXPECT_EQ(FormBrowser().BrowserCallback(&FormBrowser(), &size, nullptr, true, nullptr, nullptr),
              EFI_BUFFER_TOO_SMALL);
    std::vector<char16_t> text(size / sizeof(char16_t));
    EXPECT_EQ(
        FormBrowser().BrowserCallback(&FormBrowser(), &size, text.data(), true, &kTestFormSet, u"Store"),
        EFI_SUCCESS);
    EXPECT_EQ(text.data(), u"OFFSET=0&WIDTH=40&VALUE=" + std::u16string(2 * kStoreSize - 4, u'0') + u"AB00");
  });
}

TEST_F(Callbacks, BrowserCallbackAppliesEveryBlockWithinTheStoreAndOnlyInsideACallback) {
  fake::FormDriver& driver = ShowNumber();
  const std::u16string blocks = u"OFFSET=1&WIDTH=2&VALUE=0201&OFFSET=3f&WIDTH=4&VALUE=06050403";
  EXPECT_EQ(SetData(blocks), EFI_UNSUPPORTED);

  InsideCallback(driver, [&] {
    EXPECT_EQ(SetData(blocks, u"Another"), EFI_NOT_FOUND);
    EXPECT_EQ(SetData(blocks), EFI_SUCCESS);
  });
  ByteVector expected(kStoreSize);
  expected[1] = 1;
  expected[2] = 2;
  expected.back() = 3;
  EXPECT_EQ(CopyCachedVariable(Control(u"A").variable), expected);

  InsideCallback(driver, [&] {
    EXPECT_TRUE(EFI_ERROR(UpdateBrowserData(ByteVector(kStoreSize - 1, 8), kTestFormSet, u"Store")));
    EXPECT_EQ(UpdateBrowserData(ByteVector(kStoreSize + 1, 9), kTestFormSet, u"Store"), EFI_SUCCESS);
  });
  EXPECT_EQ(CopyCachedVariable(Control(u"A").variable), ByteVector(kStoreSize, 9));
}

TEST_F(Callbacks, ADriverThatSetsItsStoreWhileItIsReadIsNotReadAgain) {
  // The store is refused at first, so that its cache entry is empty when the user edits it.
  ByteVector stored(kStoreSize, 5);
  forms.Form(1, u"Form", [&] {
    forms.Numeric({.prompt = u"A", .storage = store.At(1), .flags = kCallback}, {.maximum = 255});
  });
  fake::FormDriver& driver = Publish(forms);
  driver.store = stored;
  driver.disowns_store = true;
  Prepare();
  driver.disowns_store = false;

  int reads = 0;
  std::vector<EFI_STATUS> sets;
  driver.on_extract = [&] {
    ++reads;
    if (reads < 3) sets.push_back(SetData(u"OFFSET=2&WIDTH=1&VALUE=09"));
  };
  EXPECT_EQ(Change(u"A", ByteVector{7}), EFI_SUCCESS);
  EXPECT_EQ(reads, 1);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_TRUE(EFI_ERROR(sets[0])) << "the store has not been read yet";
  stored[1] = 7;
  EXPECT_EQ(CopyCachedVariable(Control(u"A").variable), stored);
}

}  // namespace
}  // namespace engine
