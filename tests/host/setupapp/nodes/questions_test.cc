// Another driver's questions, as the user meets them under the Advanced tab.
#include <gmock/gmock.h>

#include "engine/core/driver_instance.h"
#include "engine/variables/cache.h"
#include "setupapp/session/setup_start.h"
#include "tests/support/form_driver.h"
#include "tests/support/setup_fixture.h"
#include "ui/core/application.h"
#include "ui/core/screen_store.h"

namespace {

using board::Equals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

constexpr EFI_GUID kCardGuid = "11111111-2222-3333-4444-555555555555"_guid;
constexpr uint16_t kStoreSize = 32;

// Builds a card's forms, opens them in Setup as the user would, and compares three places: the
// row's text, the cached variable and the card's own store. A test that must act before Setup
// opens, or with the card absent, fills forms and card itself instead of calling Show.
class Questions : public SetupTest {
 protected:
  // Order matters: the driver must exist with its forms before Setup is entered. A callback that
  // the test assigns afterwards therefore misses the calls made while the forms are opened.
  void Show(const board::Body& form, ByteVector stored = {}) {
    forms.Form(1, u"Card Settings", form);
    // Pads the given bytes with zeros to the store's full size: {9, 9} leaves offsets 2 to 31 at
    // 0.
    stored.resize(kStoreSize);
    card.emplace(firmware, forms, std::move(stored));
    card->disowns_store = disowned;
    EnterAdvancedSetup();
    OpenTab("Advanced");
    Open("Card");
  }

  // Looks the variable up on each call. Both helpers dereference without a check, so they need the
  // variable in the cache, which means after Setup has been entered.
  static uint32_t Variable() { return *engine::FindCachedVariable(u"Store", kCardGuid); }
  // Little-endian: with 5 at offset 0 and 3 at offset 1, a width of 2 gives 0x0305.
  static uint64_t Cached(size_t offset, size_t width = 1) {
    return *engine::ReadVariableNumber(Variable(), offset, width);
  }

  board::FormBuilder forms{{.guid = kCardGuid, .title = u"Card", .help = u"The card's own help"}};
  const board::Store store = forms.BufferStore(kCardGuid, "Store", kStoreSize);
  std::optional<fake::FormDriver> card;
  // Show hands this to the card before Setup is entered, so a test sets it before calling Show.
  bool disowned = false;
};

TEST_F(Questions, EachKindIsWrittenInItsFullWidth) {
  Show([&] {
    forms.OneOf({.prompt = u"Wide", .storage = store.At(0)}, {{u"None", 0}, {u"Large", 0x12345678}},
                IfrType::kUint32);
    forms.CheckBox({.prompt = u"Tick", .storage = store.At(4)});
    forms.Numeric({.prompt = u"Hex", .storage = store.At(6)},
                  {0, 0xFFFF, 1, IfrType::kUint16, EFI_IFR_DISPLAY_UINT_HEX});
    // As a signed byte 0xF6 is -10, so the range is -10 to 10. Two minus keys take the value from
    // 0 to -2, stored as 0xFE.
    forms.Numeric({.prompt = u"Signed", .storage = store.At(8)},
                  {0xF6, 10, 1, IfrType::kUint8, EFI_IFR_DISPLAY_INT_DEC});
    // Four characters of two bytes fill offsets 10 to 17, so a fifth would spill into Neighbour at
    // 18. The typed text is cut to a-cd, its minus kept as a character.
    forms.String({.prompt = u"Name", .storage = store.At(10)}, 0, 4);
    forms.CheckBox({.prompt = u"Neighbour", .storage = store.At(18)});
  });
  Choose("Wide", "Large");
  Choose("Tick", "Enabled");
  Fill("Hex", u"1f0");
  FocusRow("Signed");
  Type(u"--");
  Press(Key::Enter);
  Fill("Name", u"a-cdef");

  EXPECT_EQ(Cached(0, 4), 0x12345678u);
  EXPECT_EQ(Cached(4), 1u);
  EXPECT_EQ(Cached(6, 2), 0x1F0u);
  EXPECT_EQ(Cached(8), 0xFEu);
  EXPECT_EQ(ValueOf("Signed"), "-2");
  EXPECT_EQ(ValueOf("Name"), "a-cd");
  EXPECT_EQ(Cached(18), 0u);
}

// Neither stored 9 is among the options. The first row has a default and takes 5; the second has
// none and takes the smallest value, 3, although 5 is listed first.
TEST_F(Questions, AValueThatIsNoOptionBecomesTheDefaultOrTheSmallest) {
  Show(
      [&] {
        forms.OneOf({.prompt = u"With", .storage = store.At(0), .standard = 5},
                    {{u"Three", 3}, {u"Five", 5}});
        forms.OneOf({.prompt = u"Without", .storage = store.At(1)}, {{u"Five", 5}, {u"Three", 3}});
      },
      {9, 9});
  EXPECT_EQ(ValueOf("With"), "Five");
  EXPECT_EQ(ValueOf("Without"), "Three");
  EXPECT_EQ(Cached(0, 2), 0x0305u);
}

TEST_F(Questions, AControllingValueHidesAndGreysRows) {
  Show([&] {
    const uint16_t main = forms.CheckBox({.prompt = u"Main Switch", .storage = store.At(0)});
    forms.SuppressIf(Equals(main, 0), [&] { forms.CheckBox({.prompt = u"Hidden", .storage = store.At(1)}); });
    forms.GreyOutIf(Equals(main, 0), [&] { forms.CheckBox({.prompt = u"Grey", .storage = store.At(2)}); });
    forms.CheckBox({.prompt = u"Locked", .storage = store.At(3), .flags = EFI_IFR_FLAG_READ_ONLY});
    forms.CheckBox({.prompt = u"Last", .storage = store.At(4)});
  });
  // Starts from the main switch on each call and notes where each Down lands, so a row that is
  // drawn but cannot take the focus is simply absent from the list.
  const auto walk_down = [&](int rows) {
    FocusRow("Main Switch");
    std::vector<std::string> visited;
    while (rows-- > 0) {
      Press(Key::Down);
      visited.push_back(FocusedText());
    }
    return visited;
  };
  EXPECT_FALSE(FindText("Hidden"));
  EXPECT_TRUE(FindText("Grey"));
  EXPECT_THAT(walk_down(1), ElementsAre("Last"));
  Choose("Main Switch", "Enabled");
  EXPECT_THAT(walk_down(3), ElementsAre("Hidden", "Grey", "Last"));
}

TEST_F(Questions, OnlyAnAcceptedChangeAsksForAReset) {
  Show(
      [&] {
        constexpr uint8_t kFlags = EFI_IFR_FLAG_CALLBACK | EFI_IFR_FLAG_RESET_REQUIRED;
        forms.Numeric({.prompt = u"Limit", .storage = store.At(0), .flags = kFlags}, {0, 99});
        forms.CheckBox({.prompt = u"Other", .storage = store.At(1)});
      },
      {7});
  // Refuses anything above 50: 60 leaves the 7 in place and no reset pending, while 40 is stored
  // and asks for one.
  card->on_callback = [](auto& call, auto&) { return call.value.u8 > 50 ? EFI_ACCESS_DENIED : EFI_SUCCESS; };

  FocusRow("Limit");
  FocusRow("Other");
  Fill("Limit", u"60");
  EXPECT_EQ(ValueOf("Limit"), "7");
  EXPECT_FALSE(engine::State().ResetRequired);

  Fill("Limit", u"40");
  EXPECT_EQ(Cached(0), 40u);
  EXPECT_TRUE(engine::State().ResetRequired);
}

TEST_F(Questions, AnExitRequestWithoutASessionIsIgnored) {
  forms.Form(1, u"Card Settings", [&] {
    forms.CheckBox({.prompt = u"Tick", .storage = store.At(0), .flags = EFI_IFR_FLAG_CALLBACK});
  });
  // Show is not used here, because the callback has to be in place before Setup opens the forms.
  card.emplace(firmware, forms, ByteVector(kStoreSize));
  // Setup opens and retrieves the forms before a page is shown, and closes them after the screen has gone.
  // Each of those calls asks for another of the requests that need a page.
  std::vector<EFI_BROWSER_ACTION> asked;
  card->on_callback = [&](auto& call, auto& request) {
    if (call.action == EFI_BROWSER_ACTION_CHANGING || call.action == EFI_BROWSER_ACTION_CHANGED)
      return EFI_SUCCESS;
    asked.push_back(call.action);
    // The size already counts this call, so the first asks for RESET, the second for SUBMIT and so
    // on up to FORM_DISCARD_EXIT; a sixth would start again at RESET.
    request =
        EFI_BROWSER_ACTION_REQUEST_RESET + (asked.size() - 1) % EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD_EXIT;
    return EFI_SUCCESS;
  };
  EnterAdvancedSetup();
  EXPECT_THAT(asked, ElementsAre(EFI_BROWSER_ACTION_FORM_OPEN, EFI_BROWSER_ACTION_RETRIEVE));
  EXPECT_THAT(ScreenText(), Not(HasSubstr("Quit without saving?")));
  OpenTab("Advanced");
  Open("Card");
  Choose("Tick", "Enabled");
  EXPECT_EQ(Cached(0), 1u);

  // The closing calls come after the main loop, so the session has to run to its end before the
  // last entry can be checked.
  InSetup([] { ui::GetUiApplication().ExitMainLoop(); });
  ASSERT_TRUE(RunUntilFinished());
  EXPECT_EQ(asked.back(), EFI_BROWSER_ACTION_FORM_CLOSE);
  EXPECT_FALSE(firmware.WasReset());
}

TEST_F(Questions, ADateInAVariableLeavesTheClockAlone) {
  // Year first, low byte first: 0x07EA is 2026, then month 6 and day 20. The day is thus at offset
  // 3, where 21 is expected after the edit.
  Show([&] { forms.Date({.prompt = u"Expiry", .storage = store.At(0)}, QF_STORAGE_NORMAL); },
       {0xEA, 0x07, 6, 20});
  EXPECT_EQ(ValueOf("Expiry"), "06/20/2026");
  Open("Expiry");
  Press(Key::Right);  // from the month to the day
  Press(Key::Up);
  Press(Key::Enter);
  EXPECT_EQ(ValueOf("Expiry"), "06/21/2026");
  EXPECT_EQ(Cached(3), 21u);
  OpenTab("Main");
  EXPECT_EQ(ValueOf("System Date"), "03/15/2024");
}

TEST_F(Questions, AValueWithARefreshIntervalFollowsItsStore) {
  Show([&] {
    forms.Numeric({.prompt = u"Count", .storage = store.At(0), .inside = [&] { forms.Refresh(1); }}, {0, 99});
  });
  // Written to the card's store behind the cache, so only the refresh can bring it to the row. Two
  // seconds leave room for the interval of one.
  card->store[0] = 42;
  Wait(2s);
  EXPECT_EQ(ValueOf("Count"), "42");
}

TEST_F(Questions, AFormSubmitRenewsTheEntrySnapshot) {
  Show([&] {
    forms.CheckBox({.prompt = u"Tick", .storage = store.At(0)});
    forms.Action({.prompt = u"Apply", .flags = EFI_IFR_FLAG_CALLBACK});
  });
  // Only Apply carries the callback flag, so ticking the box stores nothing: the snapshot still
  // holds 0 until the request to apply writes the store and renews it.
  card->on_callback = [](auto&, auto& request) {
    request = EFI_BROWSER_ACTION_REQUEST_FORM_APPLY;
    return EFI_SUCCESS;
  };
  Choose("Tick", "Enabled");
  EXPECT_EQ(setupapp::GetEntrySnapshot()[Variable()][0], 0);
  Open("Apply");
  EXPECT_EQ(card->store[0], 1);
  EXPECT_EQ(setupapp::GetEntrySnapshot()[Variable()][0], 1);
}

TEST_F(Questions, ASubmitAskedForWhileAValueChangesStoresTheNewValue) {
  Show([&] {
    forms.Numeric({.prompt = u"Limit", .storage = store.At(0), .flags = EFI_IFR_FLAG_CALLBACK}, {0, 99});
  });
  card->on_callback = [](auto& call, auto& request) {
    // CHANGING comes before the new value is accepted. The submit must therefore wait for it, or
    // the store would get the old 0 instead of 40.
    if (call.action == EFI_BROWSER_ACTION_CHANGING) request = EFI_BROWSER_ACTION_REQUEST_FORM_SUBMIT_EXIT;
    return EFI_SUCCESS;
  };
  Fill("Limit", u"40");
  EXPECT_EQ(card->store[0], 40);
  EXPECT_EQ(setupapp::GetEntrySnapshot()[Variable()][0], 40) << "nothing is left to save";
  EXPECT_THAT(ScreenText(), Not(HasSubstr("Quit without saving?")));
  EXPECT_FALSE(FindText("Limit")) << "the form has been left";
}

TEST_F(Questions, AfterADriverHasHadTheScreenItIsPaintedAgainAndItsInputDropped) {
  Show([&] { forms.Action({.prompt = u"Explore", .flags = EFI_IFR_FLAG_CALLBACK}); });
  FocusRow("Explore");
  FinishAnimations();
  const ui::Size screen = ui::GetScreenStore().GetSize();
  const ui::Point other_tab = FindText("Main")->area.centre();
  const ui::Point pointer = {mouse.latest().x, mouse.latest().y};
  // Clear of the pointer, before and after it moves to the other tab.
  constexpr int kStep = 64;
  const auto near = [](ui::Point a, ui::Point b) {
    return std::abs(a.x - b.x) <= kStep && std::abs(a.y - b.y) <= kStep;
  };
  const auto picture = [&] {
    std::vector<uint32_t> pixels;
    for (int y = kStep / 2; y < screen.height; y += kStep) {
      for (int x = kStep / 2; x < screen.width; x += kStep) {
        if (!near({x, y}, pointer) && !near({x, y}, other_tab)) pixels.push_back(PixelAt({x, y}));
      }
    }
    return pixels;
  };
  const std::vector<uint32_t> before = picture();

  // The driver shows a text screen of its own, where the user clicks and presses keys.
  card->on_callback = [&](auto& call, auto&) {
    if (call.action != EFI_BROWSER_ACTION_CHANGING) return EFI_UNSUPPORTED;
    EFI_GRAPHICS_OUTPUT_BLT_PIXEL black = {};
    // Goes straight to the firmware's display, past Setup's own drawing, so the page comes back
    // only if Setup paints it again.
    firmware.display.Blt(&firmware.display, &black, EfiBltVideoFill, 0, 0, 0, 0, screen.width, screen.height,
                         0);
    // A full click on the Main tab and a Down: if either were still handled after the callback,
    // the page or the focus would differ below.
    mouse.Queue({other_tab.x, other_tab.y, GuiMousePrimary});
    mouse.Queue({other_tab.x, other_tab.y, GuiMouseNoButton});
    firmware.keyboard.Queue(Key::Down);
    gBS->Stall(std::chrono::microseconds(3s).count());  // while the user reads it
    return EFI_SUCCESS;
  };
  Press(Key::Enter);
  FinishAnimations();
  EXPECT_EQ(picture(), before);
  EXPECT_EQ(FocusedText(), "Explore");
}

TEST_F(Questions, AQuickCallbackKeepsTheKeysTypedAhead) {
  Show([&] {
    forms.Numeric({.prompt = u"Limit", .storage = store.At(0), .flags = EFI_IFR_FLAG_CALLBACK}, {0, 99});
    forms.CheckBox({.prompt = u"Other", .storage = store.At(1)});
  });
  // Unlike the driver above, this one neither draws nor stalls, so the Down that it queues counts
  // as typed ahead and moves the focus from Limit to Other.
  card->on_callback = [&](auto& call, auto&) {
    if (call.action == EFI_BROWSER_ACTION_CHANGING) firmware.keyboard.Queue(Key::Down);
    return EFI_SUCCESS;
  };
  Fill("Limit", u"40");
  EXPECT_EQ(FocusedText(), "Other");
}

// The value being typed is handed over as the focus leaves its row, and the driver changes its forms at
// that: the page is built again, and the help line, refreshed once the key has been handled, must show the
// help of the row that has the focus then, never that of the row that was left.
TEST_F(Questions, TheHelpLineFollowsTheFocusWhenLeavingARowRebuildsThePage) {
  Show([&] {
    forms.Numeric({.prompt = u"Limit",
                   .help = u"How far it may go.",
                   .storage = store.At(0),
                   .flags = EFI_IFR_FLAG_CALLBACK},
                  {0, 99});
    forms.CheckBox({.prompt = u"Other", .help = u"Something else.", .storage = store.At(1)});
  });
  // The same identifier and store, but the rows swapped in order and one renamed, so both the old
  // position and the old question are candidates for the focus.
  board::FormBuilder changed({.guid = kCardGuid, .title = u"Card"});
  const board::Store same = changed.BufferStore(kCardGuid, "Store", kStoreSize);
  changed.Form(1, u"Card Settings", [&] {
    changed.CheckBox({.prompt = u"Renamed", .help = u"A row of the new page.", .storage = same.At(1)});
    changed.Numeric({.prompt = u"Limit",
                     .help = u"How far it may go.",
                     .storage = same.At(0),
                     .flags = EFI_IFR_FLAG_CALLBACK},
                    {0, 99});
  });
  card->on_callback = [&](auto& call, auto&) {
    if (call.action == EFI_BROWSER_ACTION_CHANGED) card->Update(changed);
    return EFI_SUCCESS;
  };
  FocusRow("Limit");
  ASSERT_TRUE(FindText("How far it may go."));
  Press(Key::Enter);
  Type(u"42");
  Press(Key::Down);
  FinishAnimations();
  ASSERT_TRUE(FindText("Renamed"));
  EXPECT_EQ(Cached(0), 42u);
  const std::string focused = FocusedText();
  // Which row gets the focus is left open. Comparing for equality demands each help text when its
  // row has the focus and its absence when not.
  EXPECT_EQ(static_cast<bool>(FindText("How far it may go.")), focused == "Limit") << focused;
  EXPECT_EQ(static_cast<bool>(FindText("A row of the new page.")), focused == "Renamed") << focused;
}

TEST_F(Questions, AStoreThatItsDriverDisownsStopsASaveOnlyWhileItIsEdited) {
  disowned = true;
  uint16_t submit = 0, discard = 0;
  Show([&] {
    // Offset 2 holds 0, which is no option, so the row starts at the smallest, Small. That
    // correction alone must not mark the variable as edited.
    forms.OneOf({.prompt = u"Size", .storage = store.At(2)}, {{u"Small", 1}, {u"Large", 2}});
    submit = forms.Action({.prompt = u"Submit", .flags = EFI_IFR_FLAG_CALLBACK});
    discard = forms.Action({.prompt = u"Discard", .flags = EFI_IFR_FLAG_CALLBACK});
  });
  card->on_callback = [&](auto& call, auto& request) {
    if (call.action != EFI_BROWSER_ACTION_CHANGED) return EFI_UNSUPPORTED;
    if (call.question == submit) request = EFI_BROWSER_ACTION_REQUEST_FORM_APPLY;
    if (call.question == discard) request = EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD;
    return EFI_SUCCESS;
  };
  EXPECT_FALSE(engine::IsVariableEdited(Variable()));

  Choose("Size", "Large");
  Open("Submit");
  EXPECT_THAT(ScreenText(), HasSubstr("could not all be saved"));
  Press(Key::Enter);
  // Discarding takes away the edit, so the F10 that follows can save and reset although the driver
  // still disowns its store.
  Open("Discard");
  EXPECT_EQ(ValueOf("Size"), "Small");
  Press(Key::F10);
  Press(Key::Enter);
  EXPECT_TRUE(firmware.WasReset());
}

TEST_F(Questions, TheListOfFormSetsFollowsThoseThatComeAndGo) {
  forms.Form(1, u"Card Settings", [&] { forms.CheckBox({.prompt = u"Tick", .storage = store.At(0)}); });
  EnterAdvancedSetup();
  OpenTab("Advanced");
  // The card arrives when the Advanced tab is already open, which Show could not do.
  card.emplace(firmware, forms, ByteVector(kStoreSize));
  FinishAnimations();
  FocusRow("Card");
  card->Remove();
  FinishAnimations();
  EXPECT_FALSE(FindText("Card"));
  EXPECT_NE(FocusedText(), "(no focus)");
}

TEST_F(Questions, AFormMayGoFromUnderItsOpenListOrTheReview) {
  Show([&] { forms.OneOf({.prompt = u"Size", .storage = store.At(0)}, {{u"Small", 0}, {u"Large", 1}}); });
  Open("Size");
  card->Update(forms);
  FinishAnimations();
  Choose("Size", "Large");
  EXPECT_EQ(Cached(0), 1u);

  Press(Key::F10);
  // The review opened by F10 loses the form set whose change it lists, yet its Ok keeps the focus
  // and still leads to the reset.
  card->Remove();
  FinishAnimations();
  EXPECT_EQ(FocusedText(), "Ok");
  Press(Key::Enter);
  EXPECT_TRUE(firmware.WasReset());
}

TEST_F(Questions, FormSetsMayChangeAndGoWhileTheyAreShown) {
  Show([&] { forms.CheckBox({.prompt = u"Before", .storage = store.At(0)}); });
  board::FormBuilder changed({.guid = kCardGuid, .title = u"Card"});
  const board::Store same = changed.BufferStore(kCardGuid, "Store", kStoreSize);
  changed.Form(1, u"Card Settings", [&] { changed.CheckBox({.prompt = u"After", .storage = same.At(0)}); });
  card->Update(changed);
  FinishAnimations();
  EXPECT_FALSE(FindText("Before"));
  Choose("After", "Enabled");
  EXPECT_EQ(Cached(0), 1u);

  // Its own page is on show, so Setup falls back to the list of the Advanced tab, which no longer
  // names the card.
  card->Remove();
  FinishAnimations();
  EXPECT_THAT(ScreenText(), HasSubstr("CPU Configuration"));
  EXPECT_FALSE(FindText("Card"));
}

}  // namespace
