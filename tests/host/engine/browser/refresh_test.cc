#include "engine/browser/refresh.h"

#include <gmock/gmock.h>

#include "engine/browser/date_time.h"
#include "engine/browser/setup_entry.h"
#include "engine/core/driver_instance.h"
#include "engine/variables/cache.h"
#include "tests/support/form_driver.h"

namespace engine {
namespace {

using Refresh = FormsTest;

TEST_F(Refresh, TakesAChangedValueSilentlyAndAsksTheDriverAboutAnUnchangedOne) {
  fake::FormDriver& driver =
      Show([&] { forms.CheckBox({.prompt = u"A", .storage = store.At(5), .flags = EFI_IFR_FLAG_CALLBACK}); });
  driver.calls.clear();
  driver.store[5] = 1;

  EXPECT_EQ(RefreshControlValue(Control(u"A")), EFI_SUCCESS);
  EXPECT_EQ(Value(u"A"), 1u);
  EXPECT_TRUE(driver.calls.empty());

  RefreshControlValue(Control(u"A"));
  EXPECT_EQ(driver.calls.at(0).action, EFI_BROWSER_ACTION_RETRIEVE);
}

TEST_F(Refresh, FollowsAnEventGroupUntilTheEngineExits) {
  constexpr EFI_GUID kGroup = "AAAAAAAA-2222-3333-4444-555555555555"_guid;
  fake::FormDriver& driver = Show([&] {
    forms.CheckBox({.prompt = u"A", .storage = store.At(5), .flags = EFI_IFR_FLAG_CALLBACK, .inside = [&] {
                      forms.Opcode(IfrOpcode::kRefreshId, ByteWriter().Guid(kGroup));
                    }});
  });
  driver.store[5] = 1;
  firmware.events.SignalGroup(kGroup);
  EXPECT_EQ(Value(u"A"), 1u);
  EXPECT_EQ(driver.calls.back().action, EFI_BROWSER_ACTION_CHANGED);

  EXPECT_EQ(ExitSetupEngine(EFI_ABORTED), EFI_ABORTED);
  firmware.events.SignalGroup(kGroup);
  EXPECT_EQ(driver.calls.back().action, EFI_BROWSER_ACTION_FORM_CLOSE);
}

// A driver may signal its group whenever it is told of a change; telling it again of a value that did not
// change would go round for ever at TPL_CALLBACK.
TEST_F(Refresh, DriverThatSignalsItsGroupOnEveryChangeIsToldOnce) {
  constexpr EFI_GUID kGroup = "BBBBBBBB-2222-3333-4444-555555555555"_guid;
  constexpr int kEnough = 20;
  fake::FormDriver& driver = Show([&] {
    forms.CheckBox({.prompt = u"A", .storage = store.At(5), .flags = EFI_IFR_FLAG_CALLBACK, .inside = [&] {
                      forms.Opcode(IfrOpcode::kRefreshId, ByteWriter().Guid(kGroup));
                    }});
  });
  int changes = 0;
  driver.on_callback = [&](fake::FormDriver::Call& call, EFI_BROWSER_ACTION_REQUEST&) {
    if (call.action == EFI_BROWSER_ACTION_CHANGED && ++changes < kEnough) firmware.events.SignalGroup(kGroup);
    return EFI_SUCCESS;
  };
  driver.calls.clear();
  driver.store[5] = 1;
  firmware.events.SignalGroup(kGroup);
  EXPECT_EQ(Value(u"A"), 1u);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(driver.calls.back().action, EFI_BROWSER_ACTION_RETRIEVE);
}

// Setup may be entered again when nothing boots.
TEST_F(Refresh, SecondSessionReadsTheStoresAgainAndFollowsTheGroups) {
  constexpr EFI_GUID kGroup = "DDDDDDDD-2222-3333-4444-555555555555"_guid;
  fake::FormDriver& driver = Show([&] {
    forms.CheckBox({.prompt = u"A", .storage = store.At(5), .flags = EFI_IFR_FLAG_CALLBACK, .inside = [&] {
                      forms.Opcode(IfrOpcode::kRefreshId, ByteWriter().Guid(kGroup));
                    }});
    forms.Numeric({.prompt = u"N", .storage = store.At(8)}, {});
  });
  Edit(u"N", 9);
  EXPECT_EQ(ExitSetupEngine(EFI_SUCCESS), EFI_SUCCESS);
  driver.store[8] = 4;
  Prepare();
  EXPECT_EQ(Value(u"N"), 4u);
  driver.calls.clear();
  driver.store[5] = 1;
  firmware.events.SignalGroup(kGroup);
  EXPECT_EQ(Value(u"A"), 1u);
  ASSERT_FALSE(driver.calls.empty());
  EXPECT_EQ(driver.calls.back().action, EFI_BROWSER_ACTION_CHANGED);
  EXPECT_EQ(ExitSetupEngine(EFI_ABORTED), EFI_ABORTED);
}

// Nothing was read, so nothing changed that the driver should hear of.
TEST_F(Refresh, DriverWhoseStoreCannotBeReadHearsOfNoChange) {
  fake::FormDriver& driver =
      Show([&] { forms.CheckBox({.prompt = u"A", .storage = store.At(5), .flags = EFI_IFR_FLAG_CALLBACK}); });
  driver.disowns_store = true;
  driver.calls.clear();
  driver.store[5] = 1;
  EXPECT_EQ(RefreshControlValue(Control(u"A")), EFI_SUCCESS);
  EXPECT_EQ(Value(u"A"), 0u);
  EXPECT_TRUE(driver.calls.empty());
  EXPECT_EQ(OnRefreshEventGroup(Control(u"A")), EFI_SUCCESS);
  EXPECT_TRUE(driver.calls.empty());
}

// Its positions are two bytes wide here; a list of bytes has as many bytes as positions.
TEST_F(Refresh, OrderedListOfWideValuesIsTakenWhole) {
  fake::FormDriver& driver = Show([&] {
    forms.OrderedList({.prompt = u"List", .storage = store.At(10), .flags = EFI_IFR_FLAG_CALLBACK},
                      {{u"A", 1}, {u"B", 0x1234}, {u"C", 7}}, IfrType::kUint16);
  });
  uefi::StoreBytes(driver.store, 10, fake::Pack(uint16_t{7}, uint16_t{0x1234}, uint16_t{1}));
  driver.calls.clear();
  EXPECT_EQ(RefreshControlValue(Control(u"List")), EFI_SUCCESS);
  ByteVector cached(3 * sizeof(uint16_t));
  ReadVariableCache(CurrentCache(), Control(u"List").variable, 10, cached);
  EXPECT_EQ(cached, fake::Pack(uint16_t{7}, uint16_t{0x1234}, uint16_t{1}));
  EXPECT_TRUE(driver.calls.empty());
}

using DateTime = FormsTest;

TEST_F(DateTime, InAVariableKeepsTheFieldsThatAreOutOfRange) {
  Show([&] {
    forms.Date({.prompt = u"Date", .storage = store.At(0)}, QF_STORAGE_NORMAL);
    forms.Time({.prompt = u"Time", .storage = store.At(4)}, QF_STORAGE_NORMAL);
  });
  Edit(u"Date", 0xFF'06'0000);
  Edit(u"Time", 0xFF'1E'05);
  const EFI_TIME wanted = {.Year = 2031, .Month = 13, .Day = 32, .Hour = 23, .Minute = 60, .Second = 60};
  EFI_TIME time{};
  for (const auto* prompt : {u"Date", u"Time"}) {
    EXPECT_EQ(SetDateTimeValue(Control(prompt), wanted), EFI_SUCCESS);
    EXPECT_EQ(GetDateTimeValue(Control(prompt), time), EFI_SUCCESS);
  }
  EXPECT_EQ(std::tie(time.Year, time.Month, time.Day, time.Hour, time.Minute, time.Second),
            std::tuple(2031, 6, 1, 23, 30, 0));
}

TEST_F(DateTime, InTheClockNeverTouchesTheCache) {
  Show([&] { forms.Time({.prompt = u"Time", .storage = store.At(4)}); });
  EFI_TIME time{};
  ASSERT_EQ(GetDateTimeValue(Control(u"Time"), time), EFI_SUCCESS);
  time.Hour = 21;
  EXPECT_EQ(SetDateTimeValue(Control(u"Time"), time), EFI_SUCCESS);

  EFI_TIME clock{};
  gRT->GetTime(&clock, nullptr);
  EXPECT_EQ(clock.Hour, 21);
}

}  // namespace
}  // namespace engine
