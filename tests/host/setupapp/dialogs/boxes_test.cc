// The boxes as other drivers reach them, the date and time popup, and the on-screen keyboard.
#include <gmock/gmock.h>

#include "engine/strings/hii_strings.h"
#include "engine/upcalls.h"
#include "setupapp/dialogs/date_time_popup.h"
#include "setupapp/dialogs/keyboard_bridge.h"
#include "setupapp/nodes/pages.h"
#include "tests/support/setup_fixture.h"
#include "uefi/handles.h"
#include "uefi/platform/on_screen_keyboard.h"
#include "uefi/protocols/graphics_output.h"

namespace setupapp {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

// The boxes under test stay open when InSetup returns, which is what lets a test read the screen
// and send keys before it looks at the result. A status or answer arrives through a pointer or a
// captured reference when the box closes, so the variable behind it has to live in the test body
// or the fixture, not in a helper that returns earlier.
class Boxes : public SetupTest {
 protected:
  void SetUp() override { EnterSetup(); }

  // The clock is set first, as the popup shows it when it opens.
  void OpenDateTimePopupAt(EFI_TIME time) {
    gRT->SetTime(&time);
    InSetup(OpenDateTimePopup);
  }
  static EFI_TIME Now() {
    EFI_TIME time{};
    gRT->GetTime(&time, nullptr);
    return time;
  }
};

TEST_F(Boxes, AMessageBoxReturnsTheButton) {
  // One button has to answer 0 even after Tab has tried to move off it. In the second type-2 row
  // F5 must neither answer the box nor open anything over it, as the Esc that follows has to give
  // 1. Right moves from the first button to "No", hence 1 as well.
  const struct {
    uint8_t type;
    std::vector<Key> keys;
    const char* caption;
    uint8_t answer;
  } cases[] = {
      {1, {Key::Tab, Key::Enter}, "Ok", 0},
      {2, {Key::Enter}, "Cancel", 0},
      {2, {Key::F5, Key::Esc}, "Cancel", 1},
      {3, {Key::Right, Key::Enter}, "No", 1},
  };
  const LayoutNode* page = ShownPage();
  for (const auto& test : cases) {
    // No row expects 9, so a box that closes without writing an answer fails the comparison.
    uint8_t answer = 9;
    InSetup([&] { PostManager().ShowPostMessageBox(u"Network", u"The cable is out.", test.type, &answer); });
    EXPECT_THAT(ScreenText(), HasSubstr("The cable is out."));
    EXPECT_TRUE(FindText(test.caption));
    for (const Key key : test.keys) Press(key);
    Settle();
    EXPECT_EQ(answer, test.answer);
    // The pointers are compared, so the page below must be the same node as before and not one
    // rebuilt after the box.
    EXPECT_EQ(ShownPage(), page);
  }
}

TEST_F(Boxes, APopupListReportsTheCallersIndex) {
  // A null text gives the entry string id 1 and leaves its type normal, so such an entry can be
  // left out only on account of its text.
  const auto item = [](const char16_t* text, POST_MENU_ITEM::Type type = POST_MENU_ITEM::kNormal) {
    return POST_MENU_ITEM{.text = text ? engine::AddHiiStringAllLanguages(nullptr, text) : EFI_STRING_ID{1},
                          .type = type};
  };
  POST_MENU_ITEM items[] = {item(u"Secret", POST_MENU_ITEM::kHiddenHotKey), item(nullptr), item(u"First"),
                            item(u"Second")};
  const EFI_STRING_ID title = item(u"Please select boot device:").text;
  const EFI_STRING_ID help =
      item(u"↑ and ↓ to move selection\r\nENTER to select\r\nESC to boot using defaults").text;
  EFI_STATUS status = EFI_NOT_READY;
  uint16_t chosen = 0;
  const auto show = [&](uint16_t count) {
    // The count is captured by value because it is a parameter of show and is gone when show
    // returns, while the box is still open. The other captures belong to the test body and outlive
    // the box.
    InSetup([&, count] { status = PostManager().ShowPostMenu(nullptr, title, help, items, count, &chosen); });
  };

  show(4);
  EXPECT_THAT(ScreenText(), AllOf(HasSubstr("First"), Not(HasSubstr("Secret"))));
  Press(Key::Down);
  Press(Key::Enter);
  EXPECT_EQ(status, EFI_SUCCESS);
  // The visible rows are "First" and "Second", so one Down reaches the second row. Its index in
  // the caller's array is 3, because the hidden entry and the one without a text are counted
  // although they are not shown.
  EXPECT_EQ(chosen, 3);

  show(4);
  Press(Key::Esc);
  EXPECT_EQ(status, EFI_ABORTED);

  show(4);
  Press(Key::Tab);
  EXPECT_EQ(FocusedText(), "Ok");
  Press(Key::Enter);
  // Leaving through "Ok" picks no row, and the caller can tell it from Esc: EFI_UNSUPPORTED here,
  // EFI_ABORTED there.
  EXPECT_EQ(status, EFI_UNSUPPORTED);

  // Without a title of its own the list asks for a drive.
  InSetup([&] { status = PostManager().ShowPostMenu(nullptr, engine::kNoString, help, items, 4, &chosen); });
  EXPECT_THAT(ScreenText(), HasSubstr("Select a File System"));
  Press(Key::Esc);

  status = EFI_NOT_READY;
  // A count of 2 covers just the hidden entry and the one without a text. The list has no row to
  // show, and the box says so instead of opening empty.
  show(2);
  EXPECT_THAT(ScreenText(), HasSubstr("No Valid File Available"));
  Click("Ok");
  EXPECT_EQ(status, EFI_UNSUPPORTED);
}

TEST_F(Boxes, OfEntriesThatShareATextThePopupListReportsTheFirst) {
  const EFI_STRING_ID same = engine::AddHiiStringAllLanguages(nullptr, u"Same");
  POST_MENU_ITEM items[] = {
      {.text = engine::AddHiiStringAllLanguages(nullptr, u"Other")}, {.text = same}, {.text = same}};
  uint16_t chosen = 0;
  EFI_STATUS status = EFI_NOT_READY;
  InSetup([&] {
    status = PostManager().ShowPostMenu(nullptr, engine::kNoString, engine::kNoString, items, 3, &chosen);
  });
  // Two steps down from "Other" highlight the entry at index 2. The answer is still 1, since entry
  // 1 carries the same string id and comes first in the array.
  Press(Key::Down, 2);
  Press(Key::Enter);
  EXPECT_EQ(status, EFI_SUCCESS);
  EXPECT_EQ(chosen, 1);
}

TEST_F(Boxes, AProgressBoxDrawsAtOnceAndGivesThePointerBack) {
  const LayoutNode* page = ShownPage();
  void* handle = nullptr;
  // The three actions share one handle variable, captured by reference, so whatever opening stores
  // in it is there for the update and the close.
  const auto call = [&](uint8_t action, size_t percent) {
    return PostManager().ShowPostProgressBox(action, u"Erasing", u"Please wait.", nullptr, percent, &handle,
                                             nullptr);
  };
  uint32_t empty_bar = 0;
  uint32_t full_bar = 0;
  InSetup([&] {
    call(POST_MANAGER_PROTOCOL::kProgressOpen, 0);
    // This point lies on the bar where 0 percent leaves it empty and 40 percent fills it, so two
    // readings show whether the update was painted. Both are taken inside one InSetup call, before
    // setup's own loop gets another turn.
    empty_bar = firmware.display.Pixel(400, 465);
    // At TPL_NOTIFY, events of TPL_CALLBACK are held back. A driver may report progress from such
    // a level, so the update has to work without their help.
    const EFI_TPL before = gBS->RaiseTPL(TPL_NOTIFY);
    call(POST_MANAGER_PROTOCOL::kProgressUpdate, 40);
    gBS->RestoreTPL(before);
    full_bar = firmware.display.Pixel(400, 465);
  });
  EXPECT_NE(empty_bar, full_bar);
  EXPECT_THAT(ScreenText(), HasSubstr("Progress: 40%"));

  InSetup([&] { call(POST_MANAGER_PROTOCOL::kProgressClose, 0); });
  EXPECT_EQ(ShownPage(), page);
  // The box hides the pointer for as long as it is open, and closing it has to undo that.
  EXPECT_TRUE(ui::GetUiScreen().GetCursor().GetView().IsVisible());
}

TEST_F(Boxes, TheEditBoxStaysWithinTheCallersBuffer) {
  std::vector<char16_t> buffer = {u'o', u'l', u'd', u'e', u'r'};  // not terminated
  const auto edit = [&] { InSetup([&] { engine::ShowEditBox(nullptr, 0, 0, buffer); }); };

  edit();
  Press(Key::Backspace, 3);
  Type(u"NE and more");
  Click("Ok");
  // Five units leave room for four characters and the terminator, so the box starts with "olde".
  // Three backspaces leave "o", and of the typed text just "NE " still fits. Building a string
  // from data() relies on the terminator the box has now written.
  EXPECT_EQ(std::u16string(buffer.data()), u"oNE ");

  edit();
  Press(Key::Backspace, 2);
  Press(Key::Esc);
  // Esc drops the two deletions. The Enter below, after the same two, stores "oN".
  EXPECT_EQ(std::u16string(buffer.data()), u"oNE ");

  edit();
  Press(Key::Backspace, 2);
  Press(Key::Enter);
  EXPECT_EQ(std::u16string(buffer.data()), u"oN");
  EXPECT_FALSE(IsDialogRunning());
}

TEST_F(Boxes, TheDateAndTimePopupFollowsTheClockUntilItIsEdited) {
  OpenDateTimePopupAt({.Year = 2023, .Month = 1, .Day = 31, .Hour = 9, .Minute = 44, .Second = 58});
  // 44:58 plus four seconds is 45:02, so the minute shown has to move on by itself.
  Wait(4s);
  EXPECT_TRUE(FindText("45"));

  Type(u"2");
  // Typing into the month has stopped the popup from following the clock. Seventy seconds would
  // otherwise have brought it to 46, yet 45 has to remain.
  Wait(70s);
  // Leaving the month field applies February, which has no 31st in 2023, so the day drops to 28.
  // The second Tab goes on from the day to the year.
  Press(Key::Tab, 2);
  EXPECT_TRUE(FindText("28"));
  EXPECT_TRUE(FindText("45"));
  Type(u"2500");
  Click("Save");
  // 2500 is beyond the years the popup takes and is saved as 2097, the end of its range, without a
  // message. The minute saved is the one shown, not the one the clock has reached meanwhile.
  EXPECT_EQ(std::tuple(Now().Year, Now().Month, Now().Day, Now().Minute), std::tuple(2097, 2, 28, 45));

  InSetup(OpenDateTimePopup);
  // Unlike the year, a month out of range is refused with a message. The "\r" acts as Enter and
  // commits the field.
  Type(u"13\r");
  EXPECT_THAT(ScreenText(), HasSubstr("Invalid Input Range"));
  Press(Key::Enter);
  Type(u"7\r");
  // The 7 has been accepted into the field but not saved, so Esc has to leave the clock's month at
  // 2.
  Press(Key::Esc);
  EXPECT_EQ(Now().Month, 2);
}

TEST_F(Boxes, TheEndOfADayOrOfAMinuteIsTakenAsZero) {
  OpenDateTimePopupAt({.Year = 2023, .Month = 5, .Day = 4, .Hour = 9, .Minute = 44, .Second = 10});
  Press(Key::Tab, 3);
  // The third Tab has led past month, day and year to the hour. 24 and 60 are each committed by
  // the tab after them and become 0. The day stays the 4th, so 24 means the start of the same day
  // and not of the next.
  Type(u"24\t60\t");
  EXPECT_THAT(ScreenText(), Not(HasSubstr("Invalid Input Range")));
  Click("Save");
  EXPECT_EQ(std::tuple(Now().Day, Now().Hour, Now().Minute), std::tuple(4, 0, 0));

  InSetup(OpenDateTimePopup);
  Press(Key::Tab, 3);
  // 24 is the last hour accepted, and 25 is the first one refused.
  Type(u"25\r");
  EXPECT_THAT(ScreenText(), HasSubstr("Invalid Input Range"));
}

TEST_F(Boxes, ALeapDayMovedIntoACommonYearBecomesTheTwentyEighth) {
  OpenDateTimePopupAt({.Year = 2024, .Month = 2, .Day = 29, .Hour = 9, .Minute = 44, .Second = 10});
  Press(Key::Tab, 2);
  // The day is valid when the popup opens and becomes invalid through the year alone, so the day
  // has to be checked again when the year changes and not just when the month does.
  Type(u"2023");
  Click("Save");
  EXPECT_EQ(std::tuple(Now().Year, Now().Month, Now().Day), std::tuple(2023, 2, 28));
}

// The protocol is looked up after Boxes::SetUp has entered setup. The text buffer is a member
// because an edit box opened in a test writes to it later; being zeroed, it starts as an empty
// string.
class OnScreenKeyboard : public Boxes {
 protected:
  void SetUp() override {
    Boxes::SetUp();
    keyboard = uefi::Locate<ON_SCREEN_KEYBOARD_PROTOCOL>();
  }

  // The position is asked for anew on each call, so taps still hit the keys after the window has
  // been dragged.
  ui::Point Corner() {
    uint32_t x = 0, y = 0;
    keyboard->KeyboardGetPosition(keyboard, 0, &x, &y);
    return {static_cast<int>(x), static_cast<int>(y)};
  }
  // Keys are 36 pixels apart across and 30 down, and the first one is hit at 20, 16 from the
  // corner. Tap(2, 1) therefore clicks at 92, 46 from it.
  void Tap(int column, int row) { Click(Corner() + ui::Point{20 + 36 * column, 16 + 30 * row}); }

  ON_SCREEN_KEYBOARD_PROTOCOL* keyboard = nullptr;
  char16_t text[16] = {};
};

TEST_F(OnScreenKeyboard, TypesIntoAClickedFieldWhereverItIsDragged) {
  InSetup([&] { engine::ShowEditBox(nullptr, 0, 0, text); });
  // This is a point inside the box's text field. Clicking it is enough to open the keyboard.
  Click({400, 490});
  ASSERT_TRUE(keyboard->Visible);
  Tap(0, 3);  // Shift
  Tap(2, 1);

  const ui::Point before = Corner();
  // The drag starts 10 pixels above the reported corner, so the strip by which the window is moved
  // lies outside the area the position describes. The window must move by the pointer's travel,
  // here -50 and -500.
  Drag(before + ui::Point{100, -10}, before + ui::Point{50, -510});
  EXPECT_EQ(Corner(), before + ui::Point(-50, -500));
  Tap(1, 0);
  Tap(13, 2);  // Enter
  // Shift holds for one key: it makes the Q a capital and is released before the 1, which would
  // otherwise come out shifted.
  EXPECT_EQ(std::u16string(text), u"Q1");
  EXPECT_FALSE(keyboard->Visible);
}

TEST_F(OnScreenKeyboard, OpenedWithTheButtonItOutlastsAnEdit) {
  InSetup([&] { engine::ShowEditBox(nullptr, 0, 0, text); });
  InSetup(ToggleKeyboardWindow);
  Click({400, 490});
  Press(Key::Tab);
  // A keyboard opened by a click on the field goes away with the edit. Here the toggle opened it,
  // so the Tab that leaves the field must not hide it.
  EXPECT_TRUE(keyboard->Visible);
  Press(Key::Esc);
  EXPECT_FALSE(keyboard->Visible);
}

// The protocol member is a plain function pointer and can capture nothing, so the output handed to
// the keyboard is kept in a variable of the namespace.
EFI_GRAPHICS_OUTPUT_PROTOCOL* output = nullptr;
EFI_STATUS EFIAPI TakeOutput(ON_SCREEN_KEYBOARD_PROTOCOL*, EFI_GRAPHICS_OUTPUT_PROTOCOL* given, BOOLEAN) {
  output = given;
  return EFI_SUCCESS;
}

TEST_F(OnScreenKeyboard, WhatItDrawsBeyondItsWindowIsClipped) {
  // The replacement has to be in place before the window is opened, as the test draws through the
  // output that TakeOutput has recorded by then.
  keyboard->KeyboardSetGraphicsOutput = TakeOutput;
  keyboard->KeyboardSetPosition(keyboard, 0, 100, 100);
  InSetup(ToggleKeyboardWindow);

  std::vector<EFI_GRAPHICS_OUTPUT_BLT_PIXEL> green(700 * 30, {0, 0xff, 0, 0});
  // The band covers x from 50 to 749 and y from 240 to 269, while the window starts at x 100. The
  // part outside is dropped and the call still succeeds. Pixels are laid out blue, green, red, so
  // the second byte makes them green.
  EXPECT_EQ(output->Blt(output, green.data(), EfiBltBufferToVideo, 0, 0, 50, 240, 700, 30, 0), EFI_SUCCESS);
  EXPECT_EQ(PixelAt({100, 245}), 0x00ff00u);
  EXPECT_NE(PixelAt({90, 245}), 0x00ff00u);
  EXPECT_NE(PixelAt({100, 239}), 0x00ff00u);

  std::vector<EFI_GRAPHICS_OUTPUT_BLT_PIXEL> read(2 * 40);
  // The columns read are x 99, just outside the window, and x 100, just inside. What lies under
  // the window's neighbour must not leak into the buffer, so the first pixel stays without green.
  output->Blt(output, read.data(), EfiBltVideoToBltBuffer, 99, 240, 0, 0, 2, 40, 0);
  EXPECT_EQ(read[0].Green, 0);
  EXPECT_EQ(read[1].Green, 0xff);
}

// A keyboard may draw a part of a larger picture of its own, and read back into one.
TEST_F(OnScreenKeyboard, APartOfALargerBufferIsDrawnAndReadBackInPlace) {
  keyboard->KeyboardSetGraphicsOutput = TakeOutput;
  keyboard->KeyboardSetPosition(keyboard, 0, 100, 100);
  InSetup(ToggleKeyboardWindow);

  constexpr size_t kSide = 10;
  constexpr size_t kRowBytes = kSide * sizeof(EFI_GRAPHICS_OUTPUT_BLT_PIXEL);
  std::vector<EFI_GRAPHICS_OUTPUT_BLT_PIXEL> picture(kSide * kSide, {0, 0, 0xff, 0});
  // A green square of 2 by 2 at 3, 3 sits in a red picture. If the source offset or the row length
  // were ignored, red would reach the screen.
  for (size_t y = 3; y < 5; ++y) {
    for (size_t x = 3; x < 5; ++x) picture[y * kSide + x] = {0, 0xff, 0, 0};
  }
  // The last argument is the length of a whole picture row in bytes, 10 pixels of 4 bytes or 40,
  // not that of the 2 pixels drawn. Zero would mean that the rows are just as wide as the block.
  output->Blt(output, picture.data(), EfiBltBufferToVideo, 3, 3, 110, 245, 2, 2, kRowBytes);
  EXPECT_EQ(PixelAt({110, 245}), 0x00ff00u);
  EXPECT_EQ(PixelAt({111, 246}), 0x00ff00u);

  std::vector<EFI_GRAPHICS_OUTPUT_BLT_PIXEL> read(kSide * kSide, {1, 1, 1, 1});
  output->Blt(output, read.data(), EfiBltVideoToBltBuffer, 110, 245, 5, 5, 2, 2, kRowBytes);
  // The buffer is filled with 1 beforehand, so an untouched pixel can be recognised. The block
  // goes to 5, 5 and 6, 6, which are the elements 55 and 66.
  EXPECT_EQ(read[0].Blue, 1);
  EXPECT_EQ(read[5 * kSide + 5].Green, 0xff);
  EXPECT_EQ(read[6 * kSide + 6].Green, 0xff);
}

}  // namespace
}  // namespace setupapp
