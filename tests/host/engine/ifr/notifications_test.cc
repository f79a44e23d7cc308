#include "engine/ifr/notifications.h"

#include "engine/browser/callbacks.h"
#include "engine/ifr/conditions.h"
#include "engine/variables/cache.h"
#include "engine/variables/save.h"
#include "tests/support/form_driver.h"
#include "uefi/event.h"

namespace engine {
namespace {

constexpr EFI_GUID kRefreshGroup = "BBBBBBBB-2222-3333-4444-555555555555"_guid;

class Notifications : public FormsTest {
 protected:
  // Form 1 refers to forms 2 and 3. Form 2 has `labels` labels, and form 3 the questions.
  static board::FormBuilder Forms(size_t labels) {
    board::FormBuilder set({kTestFormSet});
    const board::Store own = set.BufferStore(kTestFormSet, "Store", kStoreSize);
    const board::Store unwritten = set.VariableStore(kTestFormSet, "Unwritten", 1, uefi::kPersistent);
    set.Form(1, u"Top", [&] {
      set.Ref({u"To two"}, 2);
      set.Ref({u"To three"}, 3);
    });
    set.Form(2, u"Two", [&] {
      for (size_t i = 0; i < labels; ++i) set.Label(u"Label");
    });
    set.Form(3, u"Three", [&] {
      const auto refresh = [&] { set.Opcode(IfrOpcode::kRefreshId, ByteWriter().Guid(kRefreshGroup)); };
      const auto speed =
          set.Numeric({.prompt = u"Speed", .storage = own.At(0), .standard = 1, .inside = refresh}, {});
      set.SuppressIf(board::Equals(speed, 9),
                     [&] { set.Numeric({.prompt = u"New", .storage = unwritten.At(0), .standard = 2}, {}); });
    });
    return set;
  }

  static uint64_t PublishedCount() { return ReadVariableNumber(kDynamicPageCountVariable, 0, 8).value(); }
};

TEST_F(Notifications, AFormSetComesWithItsStoredValuesAndGoes) {
  Prepare();
  fake::FormDriver& driver = Publish(Forms(1));
  driver.store[0] = 7;
  EXPECT_EQ(FindPageOfFormSet(kTestFormSet), nullptr) << "not before the main loop has time for it";
  ProcessHiiNotifyQueue();

  EXPECT_EQ(PublishedCount(), 1u);
  EXPECT_EQ(Value(u"Speed"), 7u);
  EXPECT_EQ(Value(u"New"), 2u);
  EXPECT_EQ(ReadVariableNumber(Control(u"Speed").variable, 0, 1, /*use_defaults=*/true), 1u);
  driver.store[0] = 8;
  uefi::SignalEventGroup(kRefreshGroup);
  EXPECT_EQ(Value(u"Speed"), 8u);

  Edit(u"Speed", 3);
  const CONTROL_RECORD& stale = Control(u"New");
  driver.Remove();
  ProcessHiiNotifyQueue();
  EXPECT_EQ(PublishedCount(), 0u);
  EXPECT_EQ(FindPageOfFormSet(kTestFormSet), nullptr);
  EXPECT_EQ(EvaluateControlConditions(stale), ConditionResult::kNone);
  EXPECT_EQ(SaveAllVariables(), EFI_SUCCESS) << "its edits have gone with it";

  const size_t variables = Variables().size();
  Publish(Forms(1)).store[1] = 6;
  ProcessHiiNotifyQueue();
  EXPECT_EQ(Variables().size(), variables);
  EXPECT_EQ(CopyCachedVariable(Control(u"Speed").variable).at(1), 6);
}

TEST_F(Notifications, ALateStoreIsMadeFromDefaultsOnlyWhenItHasNoValue) {
  Prepare();
  fake::FormDriver& driver = Publish(Forms(1));
  driver.store[0] = 7;
  driver.read_error = EFI_DEVICE_ERROR;
  ProcessHiiNotifyQueue();
  driver.read_error = EFI_SUCCESS;
  EXPECT_EQ(Value(u"Speed"), 7u);
}

TEST_F(Notifications, UpdatedFormsReturnToTheirSlotsUnlessTheirLengthChanged) {
  fake::FormDriver& driver = Publish(Forms(1));
  Prepare();
  const uint16_t top = Page(1).index;
  const size_t variables = Variables().size();
  const CONTROL_RECORD* speed = &Control(u"Speed");
  Edit(u"Speed", 9);

  driver.Update(Forms(1));
  ProcessHiiNotifyQueue();
  EXPECT_EQ(Pages().size(), top + 3u);
  EXPECT_EQ(&Control(u"Speed"), speed);

  driver.Update(Forms(2));
  ProcessHiiNotifyQueue();
  EXPECT_EQ(Page(1).index, top);
  EXPECT_EQ(Page(2).index, top + 3);
  EXPECT_EQ(Page(3).index, top + 2);
  EXPECT_EQ(Page(2).parent, top);
  EXPECT_EQ(Pages()[top + 1]->hii_handle, nullptr);
  EXPECT_EQ(Control(u"To two").destination_page, top + 3);
  EXPECT_EQ(Control(u"To three").destination_page, top + 2);
  EXPECT_EQ(EvaluateControlConditions(Control(u"New")), ConditionResult::kSuppressed) << "the edit is kept";
  EXPECT_EQ(Variables().size(), variables);
  EXPECT_EQ(PublishedCount(), 1u);

  // The slot that form 2 left is empty now, and not taken again.
  driver.Update(Forms(1));
  ProcessHiiNotifyQueue();
  EXPECT_EQ(Page(2).index, top + 4);
}

TEST_F(Notifications, ThePublishedCountFollowsOnlyTheFormSetsThatItCounted) {
  fake::FormDriver& counted = Publish(Forms(1));
  board::FormBuilder health(
      {.guid = EFI_HII_DRIVER_HEALTH_FORMSET_GUID, .class_guid = EFI_HII_DRIVER_HEALTH_FORMSET_GUID});
  health.Form(1, u"Health", [] {});
  fake::FormDriver& uncounted = Publish(health);
  fake::FormDriver& empty = Publish(board::FormBuilder({"22222222-2222-3333-4444-555555555555"_guid}));
  Prepare();
  EXPECT_EQ(PublishedCount(), 2u) << "a form set without forms counts, one of driver health does not";

  const struct {
    std::function<void()> change;
    uint64_t count;
  } steps[] = {
      {[&] { uncounted.Update(health); }, 2}, {[&] { empty.Remove(); }, 1},
      {[&] { uncounted.Remove(); }, 1},       {[&] { counted.Update(Forms(1)); }, 1},
      {[&] { counted.Remove(); }, 0},
  };
  for (size_t step = 0; step < std::size(steps); ++step) {
    steps[step].change();
    ProcessHiiNotifyQueue();
    EXPECT_EQ(PublishedCount(), steps[step].count) << "after step " << step;
  }
}

TEST_F(Notifications, WaitWhileTheDriverIsBeingCalledBack) {
  fake::FormDriver& driver = Publish(Forms(1));
  Prepare();
  driver.on_callback = [&](auto&, auto&) {
    driver.Update(Forms(2));
    ProcessHiiNotifyQueue();  // As the loop of a message box does.
    return EFI_SUCCESS;
  };
  InvokeControlCallback(Control(u"Speed"), 1, EngineAction::kRetrieve);
  EXPECT_EQ(Page(2).controls.size(), 1u);
  ProcessHiiNotifyQueue();
  EXPECT_EQ(Page(2).controls.size(), 2u);
}

TEST_F(Notifications, OnlyTheNetEffectOfQueuedChangesShows) {
  Prepare();
  const size_t pages = Pages().size();
  Publish(Forms(1)).Remove();
  ProcessHiiNotifyQueue();
  EXPECT_EQ(Pages().size(), pages);
  EXPECT_EQ(PublishedCount(), 0u);

  Publish(Forms(1)).Update(Forms(5));
  ProcessHiiNotifyQueue();
  EXPECT_EQ(Pages().size(), pages + 3);
  EXPECT_EQ(Page(2).controls.size(), 5u);
  EXPECT_EQ(PublishedCount(), 1u);
}

}  // namespace
}  // namespace engine
