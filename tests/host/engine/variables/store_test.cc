// Another driver's store, as each operation on it leaves what the driver gave, what the user changed and what
// nobody knows. Every configuration that the driver is handed is checked: it holds only bytes that were
// edited, or that the driver gave and nobody changed since.
#include <gmock/gmock.h>

#include <set>

#include "engine/browser/callbacks.h"
#include "engine/browser/form_browser.h"
#include "engine/ifr/notifications.h"
#include "engine/ifr/value.h"
#include "engine/variables/cache.h"
#include "engine/variables/defaults.h"
#include "engine/variables/save.h"
#include "tests/support/form_driver.h"
#include "uefi/protocols/form_browser2.h"
#include "uefi/text.h"

namespace engine {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
using testing::SizeIs;

// PublishChecked hooks CheckRoute into the driver, which compares each routed byte with `edited_`
// and with what the driver reported. A test therefore has to record every byte that may rightly
// change, through EditByte or by adding to `edited_` itself. A plain Edit leaves the byte
// unrecorded, so routing its new value fails the check.
class Stores : public FormsTest {
 protected:
  static constexpr uint8_t kStoredBase = 100;

  uint16_t Number(const char16_t* prompt, size_t offset, std::optional<uint64_t> standard = {},
                  uint8_t flags = 0) {
    return forms.Numeric(
        {.prompt = prompt, .storage = store.At(offset), .flags = flags, .standard = standard},
        {.maximum = 255});
  }

  // A driver whose store holds 100 + its offset in every byte, and whose every configuration is checked.
  fake::FormDriver& PublishChecked(const board::FormBuilder& form_set) {
    fake::FormDriver& driver = Publish(form_set);
    for (size_t at = 0; at < driver.store.size(); ++at) driver.store[at] = kStoredBase + at;
    // The hook refers to the driver and the fixture by reference, so both have to outlive the last
    // save.
    driver.on_route = [this, &driver](const char16_t* configuration) { CheckRoute(driver, configuration); };
    return driver;
  }

  // What the user edits, byte by byte.
  void EditByte(const char16_t* prompt, uint8_t value) {
    Edit(prompt, value);
    // Records the question's first offset alone, which is enough for the one-byte questions that
    // Number declares.
    edited_.insert(Control(prompt).offset);
  }

  // The store as the driver had it, with `changes` made.
  static ByteVector Stored(std::map<size_t, uint8_t> changes, size_t size = kStoreSize) {
    ByteVector bytes(size);
    // The same pattern that PublishChecked puts into the driver, so Stored({{0, 7}}) is the
    // untouched store with a 7 at offset 0.
    for (size_t at = 0; at < size; ++at) bytes[at] = kStoredBase + at;
    for (const auto& [at, value] : changes) bytes[at] = value;
    return bytes;
  }

  static std::u16string Blocks(const std::u16string& configuration) {
    // Cuts off the header, so that a test can compare the blocks alone. The configuration must
    // contain a block, as substr throws when find comes back empty-handed.
    return configuration.substr(configuration.find(u"&OFFSET="));
  }

  // Offsets that the driver may be handed with a value it did not give. Nothing here removes them
  // after a save, so tests that loop over cases clear the set themselves.
  std::set<size_t> edited_;

 private:
  void CheckRoute(const fake::FormDriver& driver, const char16_t* configuration) {
    std::vector<size_t> neither_given_nor_edited;
    for (const auto& [at, byte] : driver.BytesIn(configuration)) {
      const auto given = driver.reported.find(at);
      // A byte passes if it was edited or equals what the driver reported for that offset. A 0
      // routed to offset 5 fails both when the driver never gave that byte and when it gave 105.
      // What an edited byte holds is not judged here; the tests compare the store for that.
      if (!edited_.contains(at) && (given == driver.reported.end() || given->second != byte))
        neither_given_nor_edited.push_back(at);
    }
    // Expecting an empty list, rather than checking byte by byte, names all the offending offsets
    // in one failure.
    EXPECT_THAT(neither_given_nor_edited, IsEmpty());
  }
};

TEST_F(Stores, TwoFormSetsOfOneDriverShareOneStore) {
  constexpr EFI_GUID kOtherFormSet = "11111111-2222-3333-4444-666666666666"_guid;
  forms.Form(1, u"Form", [&] { Number(u"A", 0); });
  board::FormBuilder other({.guid = kOtherFormSet, .title = u"Other Forms"});
  // The same GUID, name and size as the store of the first form set, which is what makes the two
  // one store.
  const board::Store same = other.BufferStore(kTestFormSet, "Store", kStoreSize);
  other.Form(1, u"Other", [&] { other.Numeric({.prompt = u"B", .storage = same.At(1)}, {.maximum = 255}); });
  fake::FormDriver& driver = PublishChecked(forms);
  // Added under the handle of the first driver, so that both form sets belong to it.
  firmware.hii.Add(other.PackageList(), driver.handle);
  Prepare();

  EditByte(u"A", 7);
  EditByte(u"B", 8);
  EXPECT_EQ(Value(u"A"), 7u);
  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
  EXPECT_EQ(driver.store, Stored({{0, 7}, {1, 8}}));
  // One configuration carries both edits. Two copies of the store would mean two writes, the
  // second of which could put back the old value of the other's byte.
  EXPECT_THAT(driver.routed, SizeIs(1));
}

TEST_F(Stores, LoadingDefaultsLeavesAQuestionWithoutADefaultAlone) {
  struct Case {
    const char* name;
    std::vector<std::pair<size_t, size_t>> answered;
    // Serves both as the read error while the forms open and as the status expected from the first
    // save.
    EFI_STATUS refusal;
  };
  // In the first case the driver answers for bytes 0 to 3 alone, so offset 2 is known and offset 8
  // is not. In the second it answers for nothing.
  for (const Case& test :
       {Case{"in part", {{0, 4}}, EFI_SUCCESS}, Case{"not at all", {}, EFI_DEVICE_ERROR}}) {
    SCOPED_TRACE(test.name);
    edited_.clear();
    forms = board::FormBuilder({.guid = kTestFormSet, .title = u"Test Forms"});
    forms.BufferStore(kTestFormSet, "Store", kStoreSize);
    forms.Form(1, u"Form", [&] {
      Number(u"Answered", 2);
      Number(u"Unanswered", 8);
      Number(u"Defaulted", 12, 5);
    });
    fake::FormDriver& driver = PublishChecked(forms);
    driver.answered_blocks = test.answered;
    driver.read_error = test.refusal;
    Prepare();
    LoadDefaults(StandardDefaults());
    // A loaded default counts as an edit, so the checked route may contain offset 12.
    edited_.insert(12);
    EXPECT_EQ(Value(u"Defaulted"), 5u);
    EXPECT_EQ(ReadQuestionValue(Control(u"Unanswered")), std::nullopt);

    // A partial answer is enough for the save to go through, while a failed read makes it return
    // that error. The defaults survive the failure and reach the store with the second save.
    EXPECT_EQ(SaveAllVariables(), test.refusal);
    driver.read_error = EFI_SUCCESS;
    EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
    EXPECT_EQ(driver.store, Stored({{12, 5}}));
    driver.Remove();
  }
}

// A question has the defaults that its form gives it, of whatever width, and no others.
TEST_F(Stores, LoadingDefaultsOfAKindThatAQuestionLacksLeavesItsStoredValue) {
  forms.Form(1, u"Form", [&] {
    const auto only = [&](const char16_t* prompt, size_t offset, uint16_t default_store, uint8_t value) {
      forms.Numeric(
          {.prompt = prompt,
           .storage = store.At(offset),
           .inside = [&, default_store, value] { forms.Default(default_store, IfrType::kUint8, value); }},
          {.maximum = 255});
    };
    // Default store 5 is of neither kind loaded below, so this question keeps its stored 100
    // throughout.
    only(u"Other", 0, 5, 7);
    only(u"Standard", 1, board::FormBuilder::kStandardStore, 4);
    only(u"Manufacturing", 2, board::FormBuilder::kManufacturingStore, 9);
  });
  fake::FormDriver& driver = PublishChecked(forms);
  Prepare();
  // Offsets 1 and 2 are those that loading may change; offset 0 is left out, so a changed value
  // there would fail the route check.
  edited_ = {1, 2};
  struct Case {
    VARIABLE_CACHE& defaults;
    std::vector<uint64_t> values;
  };
  // The standard defaults turn 101 into 4. Loading the manufacturing ones afterwards gives 100,
  // 101, 9: the question at offset 1 has none of that kind, so it returns to its stored 101
  // instead of keeping the 4.
  for (const auto& [defaults, values] :
       {Case{StandardDefaults(), {100, 4, 102}}, Case{ManufacturingDefaults(), {100, 101, 9}}}) {
    LoadDefaults(defaults);
    EXPECT_THAT((std::vector{Value(u"Other"), Value(u"Standard"), Value(u"Manufacturing")}),
                ElementsAreArray(values));
  }
  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
  // Only the last load counts, so the 4 that was loaded in between leaves no trace.
  EXPECT_EQ(driver.store, Stored({{2, 9}}));
}

TEST_F(Stores, DiscardingAFormKeepsTheEditsOfTheStoresOtherForms) {
  forms.Form(1, u"First", [&] { Number(u"A", 0); });
  forms.Form(2, u"Second", [&] {
    Number(u"B", 1);
    Number(u"Unanswered", 8);
  });
  fake::FormDriver& driver = PublishChecked(forms);
  // Bytes 0 to 3 are answered, which takes in A and B but not the question at offset 8.
  driver.answered_blocks = {{0, 4}};
  Prepare();
  EditByte(u"A", 7);
  // Edited without being recorded: this edit is discarded, so the route check must fail if an 8
  // still reaches offset 1.
  Edit(u"B", 8);

  EXPECT_EQ(DiscardForm(Page(2).index), EFI_SUCCESS);
  EXPECT_EQ(Value(u"A"), 7u);
  EXPECT_EQ(Value(u"B"), kStoredBase + 1u);
  // Discarding goes back to what the driver gave, and it gave nothing here, so the question must
  // not turn up with a zero.
  EXPECT_EQ(ReadQuestionValue(Control(u"Unanswered")), std::nullopt);
  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
  EXPECT_EQ(driver.store, Stored({{0, 7}}));
}

// What the driver gave before its form set went is no answer of the store that came back.
TEST_F(Stores, DiscardingAFormOfAStoreThatCameBackWithoutAValueGivesItNone) {
  forms.Form(1, u"Form", [&] {
    Number(u"A", 0);
    Number(u"B", 2);
  });
  fake::FormDriver& driver = PublishChecked(forms);
  Prepare();
  driver.Remove();
  // The removal takes effect for the browser when the queue is processed, so this has to run
  // before the form set is added again.
  ProcessHiiNotifyQueue();
  // Set before the form set returns, so that the store has no answer from the moment it is back.
  driver.read_error = EFI_NOT_FOUND;
  driver.Readd(forms);
  ProcessHiiNotifyQueue();

  EXPECT_EQ(DiscardForm(Page(1).index), EFI_SUCCESS);
  // The 100 and 102 of the first visit must not reappear as values of the new store, nor be
  // written to it by the save that follows.
  EXPECT_EQ(ReadQuestionValue(Control(u"A")), std::nullopt);
  EXPECT_EQ(ReadQuestionValue(Control(u"B")), std::nullopt);
  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
  EXPECT_THAT(driver.routed, IsEmpty());
}

// A store without a value, edited, that then answers for a few bytes: the bytes between what stood in for it
// and that answer stay unknown.
TEST_F(Stores, DiscardingAFormOfAStoreThatAnswersLateForPartOfItShowsOnlyWhatItGave) {
  forms.Form(1, u"Form", [&] {
    Number(u"Defaulted", 1, 4);
    Number(u"Between", 5);
    Number(u"Edited", 12);
  });
  fake::FormDriver& driver = PublishChecked(forms);
  driver.read_error = EFI_NOT_FOUND;
  Prepare();
  Edit(u"Edited", 9);
  driver.read_error = EFI_SUCCESS;
  // The store now answers for bytes 8 and 9. The default stands at offset 1, so offset 5 lies in
  // the stretch from 2 to 7 that no one has given a value.
  driver.answered_blocks = {{8, 2}};

  EXPECT_EQ(DiscardForm(Page(1).index), EFI_SUCCESS);
  EXPECT_EQ(ReadQuestionValue(Control(u"Between")), std::nullopt);
}

// Drivers commonly read their whole store through the browser as their forms open, and write it back.
TEST_F(Stores, AnUnreadableStoreThatItsDriverReadsAndWritesBackIsNotZeroed) {
  forms.Form(1, u"Form", [&] { Number(u"A", 3, {}, EFI_IFR_FLAG_CALLBACK); });
  fake::FormDriver& driver = PublishChecked(forms);
  driver.read_error = EFI_DEVICE_ERROR;
  driver.on_callback = [](fake::FormDriver::Call& call, auto&) {
    // Only the retrieval made as the forms open runs the round trip; later calls, such as those
    // for an edit, are declined.
    if (call.action != EFI_BROWSER_ACTION_RETRIEVE) return EFI_UNSUPPORTED;
    // Each byte of the store takes two hexadecimal digits, so four characters a byte leave room
    // for the header and block names too.
    std::u16string results(kStoreSize * 4, u'\0');
    size_t size = results.size() * sizeof(char16_t);
    EXPECT_EQ(
        FormBrowser().BrowserCallback(&FormBrowser(), &size, results.data(), true, &kTestFormSet, u"Store"),
        EFI_SUCCESS);
    // Writes back exactly what the browser has just handed out. If unknown bytes came out as zeros
    // and were taken in again as data, a later save would clear the store.
    EXPECT_EQ(
        FormBrowser().BrowserCallback(&FormBrowser(), &size, results.data(), false, &kTestFormSet, u"Store"),
        EFI_SUCCESS);
    // Declining means that the callback gives no value of its own, so any change to the store
    // could come only from the two calls above.
    return EFI_UNSUPPORTED;
  };
  Prepare();

  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
  // The round trip left no edit behind, so there is nothing to save and the unreadable store is
  // not even a failure.
  EXPECT_THAT(driver.routed, IsEmpty());
  EditByte(u"A", 7);
  // With an edit pending the save needs the rest of the store, and the read still fails.
  EXPECT_EQ(SaveAllVariables(), EFI_DEVICE_ERROR);
  EXPECT_THAT(driver.routed, IsEmpty());
  driver.read_error = EFI_SUCCESS;
  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
  EXPECT_EQ(driver.store, Stored({{3, 7}}));
}

TEST_F(Stores, ABrowserWriteFromInsideRouteConfigIsKept) {
  forms.Form(1, u"Form", [&] {
    Number(u"A", 0);
    Number(u"B", 1);
  });
  fake::FormDriver& driver = PublishChecked(forms);
  Prepare();
  // Set after Prepare, whose own read of the store would otherwise use up the entry.
  driver.script = {{.meanwhile = [] {
    std::u16string block = u"OFFSET=1&WIDTH=1&VALUE=09";
    size_t size = (block.size() + 1) * sizeof(char16_t);
    EXPECT_EQ(
        FormBrowser().BrowserCallback(&FormBrowser(), &size, block.data(), false, &kTestFormSet, u"Store"),
        EFI_SUCCESS);
  }}};
  EditByte(u"A", 7);
  // The block sets B through the browser, not through EditByte, so its offset is recorded by hand.
  edited_.insert(1);

  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
  // The write arrived while a save was under way. Finishing that save must not mark B as saved or
  // put back its old 101; the second save then delivers the 9.
  EXPECT_EQ(Value(u"B"), 9u);
  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
  EXPECT_EQ(driver.store, Stored({{0, 7}, {1, 9}}));
}

// As a driver may do with a value that it refuses: it takes the user's edit, then sets the browser's copy
// back to what it held before. The browser keeps that as an edit still to be saved.
TEST_F(Stores, ABrowserWriteFromInsideASubmitsRouteConfigIsKept) {
  forms.Form(1, u"Form", [&] { Number(u"A", 0); });
  fake::FormDriver& driver = PublishChecked(forms);
  Prepare();
  bool set_back = true;
  // The capture copies the current hook before the assignment replaces it, so the new hook can
  // still run the route check first.
  driver.on_route = [&, checked = driver.on_route](const char16_t* configuration) {
    checked(configuration);
    // Lets the block through on the first route alone, as exchange returns the old `true` once and
    // `false` from then on.
    if (!std::exchange(set_back, false)) return;
    // 100 is 64 in hexadecimal, so this sets offset 0 back to what the driver held before the
    // edit.
    std::u16string block = u"OFFSET=0&WIDTH=1&VALUE=" + uefi::ToHex(kStoredBase, 2);
    size_t size = (block.size() + 1) * sizeof(char16_t);
    EXPECT_EQ(
        FormBrowser().BrowserCallback(&FormBrowser(), &size, block.data(), false, &kTestFormSet, u"Store"),
        EFI_SUCCESS);
  };
  EditByte(u"A", 7);

  EXPECT_EQ(SubmitForm(Page(1).index), EFI_SUCCESS);
  // The driver has taken the 7 while the browser already shows 100 again. The two differ, so the
  // next save has to write once more, which brings the store back to its first state.
  EXPECT_EQ(driver.store, Stored({{0, 7}}));
  EXPECT_EQ(Value(u"A"), kStoredBase);
  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
  EXPECT_EQ(driver.store, Stored({}));
}

TEST_F(Stores, AStoreThatItsFormsMakeSmallerIsWrittenAtItsNewSize) {
  constexpr uint16_t kSmaller = 16;
  forms.Form(1, u"Form", [&] { Number(u"A", 0); });
  fake::FormDriver& driver = PublishChecked(forms);
  Prepare();
  EditByte(u"A", 7);

  board::FormBuilder smaller({.guid = kTestFormSet, .title = u"Test Forms"});
  const board::Store small = smaller.BufferStore(kTestFormSet, "Store", kSmaller);
  smaller.Form(1, u"Form",
               [&] { smaller.Numeric({.prompt = u"A", .storage = small.At(0)}, {.maximum = 255}); });
  // The driver's own store shrinks before its new forms are announced, so whatever the browser
  // reads from then on has the new size.
  driver.store.resize(kSmaller);
  driver.Update(smaller);
  ProcessHiiNotifyQueue();

  // The edit made at the old size is carried over, as its offset still lies inside the smaller
  // store.
  EXPECT_EQ(Value(u"A"), 7u);
  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
  EXPECT_EQ(driver.store, Stored({{0, 7}}, kSmaller));
}

// A driver whose storage is not ready yet says that it has no value.
TEST_F(Stores, AStoreThatAnsweredNotFoundIsWrittenOnlyWhereEdited) {
  // The driver either still has no value when the save comes or has started to answer by then.
  for (const bool answers_by_then : {false, true}) {
    SCOPED_TRACE(answers_by_then);
    edited_.clear();
    forms = board::FormBuilder({.guid = kTestFormSet, .title = u"Test Forms"});
    forms.BufferStore(kTestFormSet, "Store", kStoreSize);
    forms.Form(1, u"Form", [&] {
      Number(u"Defaulted", 2, 4);
      Number(u"A", 5);
    });
    fake::FormDriver& driver = PublishChecked(forms);
    driver.read_error = EFI_NOT_FOUND;
    Prepare();
    // The store takes its defaults, and those alone.
    edited_.insert(2);
    EXPECT_EQ(Value(u"Defaulted"), 4u);
    // A question without a default stays without a value, so the save has nothing to write for it
    // until it is edited.
    EXPECT_EQ(ReadQuestionValue(Control(u"A")), std::nullopt);
    if (answers_by_then) driver.read_error = EFI_SUCCESS;
    EditByte(u"A", 9);

    EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS);
    // Once the driver answers, its own value is no edit to be written over.
    EXPECT_EQ(driver.store,
              Stored({{2, static_cast<uint8_t>(answers_by_then ? kStoredBase + 2 : 4)}, {5, 9}}));
    ASSERT_THAT(driver.routed, SizeIs(1));
    if (!answers_by_then) {
      // Two blocks of one byte each: the bytes between and around them are unknown and must not be
      // sent. If the driver answers in time this is not compared, as its given bytes may be sent
      // along.
      EXPECT_EQ(Blocks(driver.routed[0]), u"&OFFSET=2&WIDTH=1&VALUE=04&OFFSET=5&WIDTH=1&VALUE=09");
    }
    driver.Remove();
  }
}

}  // namespace
}  // namespace engine
