/*
 * Drives lists, selectors, switches, buttons, setup items and labels with keys and clicks and
 * checks what they answer. Show and Choices put a bound widget on the screen, and its
 * notifications gather in heard. HeardCodes leaves them there, while Activations also empties the
 * record, so each check sees only what came after the last one. A widget reports the value it is
 * asked for and keeps its own until SetValue, which the tests call where the owner would.
 */
#include "engine/strings/languages.h"
#include "pictures/widgets.h"
#include "tests/fake_firmware/bytes.h"
#include "tests/host/ui/widgets/widget_fixture.h"
#include "uefi/text.h"
#include "ui/containers/list_container.h"
#include "ui/containers/placement_container.h"
#include "ui/core/application.h"
#include "ui/images/image_cache.h"
#include "ui/widgets/button.h"
#include "ui/widgets/date_time_editor.h"
#include "ui/widgets/label.h"
#include "ui/widgets/list_box.h"
#include "ui/widgets/option_selector.h"
#include "ui/widgets/setup_item.h"
#include "ui/widgets/switch.h"

namespace ui {
namespace {

// Amber belongs to the focused row alone; Highlighted relies on that to find it.
constexpr Property kListStyle[] = {FontSize(14), TextColour(kWhite), ListTextColour(kWhite),
                                   ListTextColour(Look::kFocused, kAmber)};

// The number in the text is also the index, so clicking Option 2 must report 2.
OptionList Options(int count) {
  OptionList list;
  for (int i = 0; i < count; ++i) list.options.push_back(u"Option " + uefi::ToDecimal(i));
  return list;
}

class Choice : public WidgetTest {
 protected:
  template <typename Widget>
  Widget& Choices(OptionList options, int index = 0) {
    return Show<Widget>({Frame(10, 10, 200, 30), Use(kListStyle), DismissOutside()}, VALUE_KIND_ONE_OF, index,
                        options);
  }
  std::string Highlighted() {
    Wait(150ms);
    // The texts of all amber rows are joined, so a second highlighted row would make the
    // comparison fail.
    std::string rows;
    for (const VisibleText& text : VisibleTexts()) rows += text.colour == kAmber ? text.text : "";
    return rows;
  }
  // Transparent for a text that is not shown.
  Colour ColourOf(std::string_view text) {
    // Part of the text is enough: Hello finds Hello World.
    const auto found = FindText(text);
    return found ? found->colour : kTransparent;
  }
};

TEST_F(Choice, AListScrollsToItsFocusAndDropsRowsWithItsModel) {
  auto& list = Choices<CListBoxWidget>(Options(25), 11);
  EXPECT_EQ(Highlighted(), "Option 11");
  EXPECT_EQ(VisibleTexts().size(), 10u);
  // With ten rows in view, PageDown from the top moves the window to rows 10 to 19 and focuses the
  // last of them. PageUp from the end moves it from 15 to 24 back to 5 to 14 and focuses the
  // first. Down stops at the last row instead of wrapping, and Esc returns to the bound value, 11.
  const std::pair<Key, const char*> steps[] = {{Key::Home, "Option 0"},   {Key::PageDown, "Option 19"},
                                               {Key::End, "Option 24"},   {Key::Down, "Option 24"},
                                               {Key::PageUp, "Option 5"}, {Key::Esc, "Option 11"}};
  for (const auto& [key, row] : steps) {
    Press(key);
    EXPECT_EQ(Highlighted(), row);
  }
  // The focus was on row 11, which the new model does not have, so it falls back to the first row.
  list.SetModel(Options(2));
  EXPECT_EQ(Highlighted(), "Option 0");
  EXPECT_EQ(VisibleTexts().size(), 2u);
}

TEST_F(Choice, AListAnswersEnterAfterMinusAndOnlyAClickOutsideDismissesIt) {
  Choices<CListBoxWidget>(Options(5));
  // Minus steps back from 0 and wraps to 4, which it reports at once; Enter then reports the
  // focused row, 4 again.
  Type(u"-\r");
  Click("Option 2");
  EXPECT_THAT(HeardCodes(), testing::Each(WIDGET_NOTIFY_ACTIVATE));
  EXPECT_THAT(Activations(), ElementsAre(4, 4, 2));
  // Cancels only because Choices gives the widget the DismissOutside property.
  Click(Point{600, 600});
  EXPECT_THAT(HeardCodes(), ElementsAre(WIDGET_NOTIFY_CANCEL));

  // While a modal dialog is active, the choice goes into this answer and no activation is sent.
  GetUiApplication().GetModalListAnswer().ModalDialogActive = true;
  Click("Option 3");
  EXPECT_TRUE(GetUiApplication().GetModalListAnswer().PopupSelectionMade);
  EXPECT_EQ(GetUiApplication().GetModalListAnswer().PopupSelectedIndex, 3);
  EXPECT_THAT(Activations(), IsEmpty());
}

TEST_F(Choice, ASelectorOpensOnEnterAndPausesTheRefresh) {
  auto& selector = Choices<COptionWidget>(Options(3));
  Type(u"-");
  EXPECT_THAT(Activations(), ElementsAre(2));
  // The minus only asked for 2, so the test sets the value as the owner would; the list then opens
  // on that row.
  selector.SetValue(2);

  Press(Key::Enter);
  EXPECT_FALSE(GetUiApplication().NodeRefreshEnabled());
  EXPECT_EQ(Highlighted(), "Option 2");
  Press(Key::Enter);
  // Enter has answered and closed the list, so it takes another click to open it again.
  Click(selector.GetView());
  Click("Option 1");
  EXPECT_THAT(Activations(), ElementsAre(2, 1));

  // Left and Esc both close the list without an answer. Up had moved the highlight to 1, but the
  // plus still counts from the value 2 and wraps to 0; had the highlight been taken over, it would
  // report 2.
  for (const Key key : {Key::Left, Key::Esc}) {
    Press(Key::Enter);
    Press(Key::Up);
    Press(key);
    EXPECT_FALSE(selector.IsOpen());
    Type(u"+");
    EXPECT_THAT(Activations(), ElementsAre(0));
  }
  // Removing an open selector must end the pause of the refresh, or the page would stay frozen,
  // and must not count as an answer.
  Press(Key::Enter);
  content.RemoveChild(selector.GetView());
  EXPECT_THAT(heard, IsEmpty());
  EXPECT_TRUE(GetUiApplication().NodeRefreshEnabled());
}

TEST_F(Choice, ASelectorInAPageOpensOverItsNeighboursAndUpwardsNearTheBottom) {
  auto& page = Make<CVerticalListContainer>(content, {Frame(0, 0, 400, 240)});
  for (int i = 0; i < 6; ++i) {
    auto& row = Make<CPlacementContainer>(page, {Sized(400, 40)});
    Track(Make<COptionWidget>(row, {Sized(200, 30), Use(kListStyle), Focusable(), DropButtonSize(20, 20)}));
    Bind(*items.back(), VALUE_KIND_ONE_OF, 0, Options(3));
    Listen(*items.back());
  }
  for (const int i : {0, 5}) {
    const Rect bounds = Item(i).GetBounds();
    // Ten pixels from the right edge is the middle of the 20-pixel drop button.
    Click(Point{bounds.right() - 10, bounds.centre().y});
    // The last row ends at 240, the bottom of the page, so its list can only open upwards; that of
    // the first row opens downwards.
    EXPECT_EQ(FindText("Option 2").value().area.y < bounds.y, i == 5);
    Click("Option 2");
    EXPECT_THAT(Activations(), ElementsAre(2));
    EXPECT_EQ(Focused(), i);
  }
  Focus(&Item(0));
  // An open list is drawn over its neighbours; after closing, Down must still lead from the first
  // row to the second.
  EXPECT_THAT(FocusAfter({Key::Down}), ElementsAre(1));

  // Too long for the room above and for that below.
  Bind(*items[2], VALUE_KIND_ONE_OF, 0, Options(7));
  Click(Item(2));
  EXPECT_TRUE(FindText("Option 1") && FindText("Option 6")) << ScreenText();
}

// A placement keeps no order of its own, so the selector must put itself and its row back.
TEST_F(Choice, AClosedSelectorIsBackInItsPlaceUnderAnyParent) {
  auto& row = Make<CPlacementContainer>(content, {Frame(0, 0, 800, 40), Placement(PlacementMode::kCycle)});
  const CView& next_row = Make<CPlacementContainer>(content, {Frame(0, 40, 800, 40)}).GetView();
  for (int i = 0; i < 4; ++i) {
    Track(Make<COptionWidget>(row, {Frame(200 * i, 5, 190, 30), Use(kListStyle), Focusable()}));
    Bind(*items.back(), VALUE_KIND_ONE_OF, 0, Options(3));
  }
  for (const Key close : {Key::Esc, Key::Left}) {
    Focus(&Item(1));
    Press(Key::Enter);
    ASSERT_TRUE(static_cast<COptionWidget&>(*items[1]).IsOpen());
    Press(close);
    // Opening raises the row above the views beside it. If it were not put back, next_row would no
    // longer follow it.
    EXPECT_EQ(row.GetView().GetNextSibling(), &next_row);
    // The walk starts at selector 1 and touches all four, so a selector left at the end of its row
    // would show up as a wrong step.
    EXPECT_THAT(FocusAfter({Key::Right, Key::Right, Key::Left, Key::Left, Key::Left}),
                ElementsAre(2, 3, 2, 1, 0));
  }
}

TEST_F(Choice, ATagColoursOnlyItsOwnOptionAndACutShortOneIsPlainText) {
  // A tag with 00 is not taken as a tag: the option is found with its brackets still in the text,
  // and in the usual white.
  constexpr char kShowsNothing[] = "[:C 00 FF00FF00 FF000000]Zero";
  auto& selector =
      Choices<COptionWidget>({{u"[:C 05 FF00FF00 FF000000]Hello World", u"Plain", u"[:C 05 FF",
                               u"[:C FF FF00ff00 FF000000]Short", u"[:C 00 FF00FF00 FF000000]Zero"}});
  EXPECT_EQ(ColourOf("Hello"), 0xff00ff00);
  selector.SetValue(1);
  EXPECT_EQ(ColourOf("Plain"), kWhite);
  Press(Key::Enter);
  // The list is open now with Plain as the value, so the tag is seen to work in a row as well as
  // in the closed selector.
  EXPECT_EQ(ColourOf("Hello"), 0xff00ff00);
  EXPECT_EQ(ColourOf("[:C 05 FF"), kWhite);
  EXPECT_EQ(ColourOf("Short"), kBlack);
  EXPECT_EQ(ColourOf(kShowsNothing), kWhite);
  Press(Key::Esc);
  selector.SetValue(4);
  EXPECT_EQ(ColourOf(kShowsNothing), kWhite);

  Bind(selector, VALUE_KIND_ONE_OF, 1, OptionList{{u"Off", u"On", u"[:D 07 R    ]Warning text"}});
  EXPECT_EQ(ColourOf("Warning"), kAccent);
  Bind(selector, VALUE_KIND_ONE_OF, 1, OptionList{{u"Off", u"On", u"[:N 07 R    ]Warning text"}});
  EXPECT_EQ(ColourOf("On"), kWhite);
  // From On, index 1, the plus goes to 0 and not to 2: the tagged third entry is a remark and
  // cannot be chosen.
  Type(u"+");
  EXPECT_THAT(Activations(), ElementsAre(0));
}

TEST_F(Choice, ASwitchAsksForTheOtherValueAndNeverFlipsItself) {
  auto& toggle = Show<CSwitchWidget>(
      {Frame(0, 0, 100, 30), SwitchOnImage(pictures::kStepUp), SwitchOffImage(pictures::kStepDown)},
      VALUE_KIND_BOOLEAN, true);
  // The switch is on already, so this click asks for nothing. Off and Enter each ask for 0, Enter
  // once more because the first request did not change the value.
  Click("On");
  Click("Off");
  Press(Key::Enter);
  EXPECT_THAT(Activations(), ElementsAre(0, 0));
  EXPECT_EQ(toggle.GetContentView()->GetImageInfo(), LoadImageByReference(pictures::kStepUp));

  toggle.SetValue(false);
  EXPECT_EQ(toggle.GetContentView()->GetImageInfo(), LoadImageByReference(pictures::kStepDown));
  Click("On");
  EXPECT_THAT(Activations(), ElementsAre(1));
}

TEST_F(Choice, ASwitchAsksOnlyFromAHalfOfItsTrack) {
  Show<CSwitchWidget>({Frame(0, 0, 100, 30)}, VALUE_KIND_BOOLEAN, true);
  // The track is 100 wide and its exact middle belongs to neither half. Twenty lies in the half of
  // the value already set, and 51 is the first pixel of the other.
  Click(Point{50, 15});
  Click(Point{20, 15});
  EXPECT_THAT(Activations(), IsEmpty());
  Click(Point{51, 15});
  EXPECT_THAT(Activations(), ElementsAre(0));
}

// A question may grey itself out by its own change; the second press of a hurried user comes while it
// still has the focus.
TEST_F(Choice, AWidgetGreyedOutUnderTheFocusTakesNoEnter) {
  auto& toggle = Show<CSwitchWidget>({Frame(0, 0, 100, 30)}, VALUE_KIND_BOOLEAN, false);
  auto& item = Make<CSetupItemWidget>(content, {Frame(0, 40, 200, 30)});
  for (CWidgetBase* widget : {static_cast<CWidgetBase*>(&toggle), static_cast<CWidgetBase*>(&item)}) {
    Listen(*widget);
    Focus(&widget->GetView());
    // Captures the widget by value, because the loop variable is gone or changed by the time a
    // later event arrives. The callback records the notification itself, then disables the widget
    // in the middle of its own activation.
    widget->SetEventCallback([&, widget](UserData*, Notification& notification) {
      heard.push_back(notification);
      widget->SetValue(true);
      widget->SetState(WidgetState::kDisabled);
    });
    // The focus stays on the disabled widget, so the second Enter still reaches it and has to be
    // ignored.
    Press(Key::Enter, 2);
    EXPECT_EQ(Activations().size(), 1u);
    Click(widget->GetView());
    EXPECT_THAT(Activations(), IsEmpty());
  }
}

TEST_F(Choice, AListGreyedOutUnderTheFocusChoosesNothing) {
  auto& list = Choices<CListBoxWidget>(Options(3));
  list.SetState(WidgetState::kDisabled);
  Type(u"++\r");
  // Stepping is blocked as well as answering, so the highlight may not move either.
  EXPECT_EQ(Highlighted(), "Option 0");
  Press(Key::Down);
  Type(u"\r");
  Click("Option 2");
  EXPECT_THAT(Activations(), IsEmpty());
}

TEST_F(Choice, AListOrASwitchMayBeRemovedByItsOwnAnswer) {
  for (const char16_t* keys : {u"+", u"-", u"\r"}) {
    auto& list = Choices<CListBoxWidget>(Options(3));
    // The list is removed while it is still sending the notification, so it must not touch its own
    // members once the callback returns. Plus, minus and Enter are tried because each can be the
    // key that sends it.
    list.SetEventCallback([&](UserData*, Notification&) { content.RemoveChild(list.GetView()); });
    Type(keys);
    Settle();
    EXPECT_EQ(content.GetFirstChild(), nullptr);
  }
  auto& toggle = Show<CSwitchWidget>({Frame(0, 0, 100, 30)}, VALUE_KIND_BOOLEAN, true);
  toggle.SetEventCallback([&](UserData*, Notification&) { content.RemoveChild(toggle.GetView()); });
  Press(Key::Enter);
  Settle();
  EXPECT_EQ(content.GetFirstChild(), nullptr);
}

TEST_F(Choice, ASwitchAndADateEditorNameTheirPartsInTheLanguageOfTheMoment) {
  const auto use_language = [this](std::string_view language) {
    firmware.variables.Set(u"PlatformLang", EFI_GLOBAL_VARIABLE, fake::TerminatedBytes(language));
    // The language in use is remembered, so writing the variable has no effect until it is read
    // anew.
    engine::GetPlatformLanguage(/*refresh=*/true);
  };
  auto& toggle = Show<CSwitchWidget>({Frame(0, 0, 100, 30)}, VALUE_KIND_BOOLEAN, true);
  auto& date = Make<CDateWidget>(content, {Frame(0, 40, 224, 32), Focusable()});
  date.SetValue(EFI_TIME{.Year = 2024, .Month = 1, .Day = 1});
  EXPECT_TRUE(FindText("On") && FindText("Off")) << ScreenText();

  use_language("de-DE");
  // A new value and the focus make both widgets update; the names are looked up then and not kept
  // from their creation.
  toggle.SetValue(false);
  Focus(&date.GetView());
  EXPECT_TRUE(FindText("Ein") && FindText("Aus")) << ScreenText();
  Press(Key::Enter);
  EXPECT_TRUE(FindText("Setzen") && FindText("Abbrechen")) << ScreenText();
  // The remembered language belongs to the engine and would otherwise carry over to later tests.
  use_language(engine::kDefaultLanguage);
}

TEST_F(Choice, AButtonHasTwoActionsAndEnterIsNeither) {
  Show<CButtonWidget>({Frame(0, 0, 200, 30)}, VALUE_KIND_STRING, u"Shortcut");
  Press(Key::Enter);
  Click("Shortcut");
  EXPECT_THAT(Activations(), IsEmpty());
  // F4 and the tertiary button report 3; Delete and a click near the right end report 0. Enter and
  // a click on the text report nothing.
  Press(Key::F4);
  Click(Point{20, 15}, GuiMouseTertiary);
  Press(Key::Delete);
  Click(Point{190, 15});
  EXPECT_THAT(Activations(), ElementsAre(3, 3, 0, 0));
}

TEST_F(Choice, AButtonThatIsDisabledWhileFocusedTakesNoAction) {
  auto& button = Show<CButtonWidget>({Frame(0, 0, 200, 30)}, VALUE_KIND_STRING, u"Shortcut");
  for (const WidgetState state : {WidgetState::kDisabled, WidgetState::kHidden}) {
    button.SetState(state);
    Settle();
    Press(Key::F4);
    Press(Key::Delete);
    Click(Point{20, 15}, GuiMouseTertiary);
    Click(Point{190, 15});
    EXPECT_THAT(Activations(), IsEmpty());
  }
  button.SetState(WidgetState::kNormal);
  Settle();
  // No new Focus call is needed: the button kept the focus while disabled and hidden, so the
  // silence before was due to its state.
  Press(Key::Delete);
  EXPECT_THAT(Activations(), ElementsAre(0));
}

TEST_F(Choice, AnItemReportsThePointerAndTheFocus) {
  auto& item = Make<CSetupItemWidget>(content, {Frame(100, 100, 200, 30), HoverNotify()});
  auto& tab = Make<CSetupItemWidget>(content, {Frame(100, 200, 200, 30), ActivateOnFocus()});
  // Done before anyone listens to the tab, because gaining the focus activates it.
  Focus(&tab.GetView());
  Listen(item);
  MovePointer({110, 110});
  Click(Point{110, 110});
  // The click moves the focus to the item first and ends the hover before it activates, although
  // the pointer has not left.
  EXPECT_THAT(HeardCodes(), ElementsAre(WIDGET_NOTIFY_HOVER_IN, WIDGET_NOTIFY_FOCUS_IN,
                                        WIDGET_NOTIFY_HOVER_OUT, WIDGET_NOTIFY_ACTIVATE));
  heard.clear();
  Listen(tab);
  Click(tab.GetView());
  // The click gives the tab the focus, which activates it, and is also a click on it; the two must
  // count as one.
  EXPECT_EQ(Activations().size(), 1u);
}

TEST_F(Choice, AnItemShrinksAroundItsIconAndText) {
  auto& item = Show<CSetupItemWidget>(
      {Height(40), BodyAutoSize(), IconMode(ICON_MODE_LEFT), IconSize(24), Icon(pictures::kStillFan)},
      VALUE_KIND_STRING, u"Fan control");
  // The text starts after the 24 pixels of the icon and 5 more, and the item ends 4 pixels after
  // the text, 33 - 29.
  EXPECT_EQ(item.GetContentView()->GetX(), 29);
  EXPECT_EQ(item.GetView().GetWidth(), 33 + item.GetContentView()->GetWidth());
  EXPECT_TRUE(item.GetView().GetBounds().Contains(FindText("Fan control").value().area));
}

TEST_F(Choice, ALabelFollowsTheHeightOfItsText) {
  auto& label =
      Show<CLabelWidget>({Width(200), AutoHeight(), MarginY(5), MinimumHeight(40)}, VALUE_KIND_TEXT, u"One");
  EXPECT_EQ(label.GetView().GetHeight(), 40);
  label.SetValue(u"One\nTwo\nThree");
  EXPECT_EQ(label.GetView().GetBounds().bottom(), label.GetContentView()->GetBounds().bottom());
  label.SetValue(u"");
  // The minimum of 40 applies only while there is text; an empty label takes up no room.
  EXPECT_EQ(label.GetView().GetHeight(), 0);
}

}  // namespace
}  // namespace ui
