#include <gmock/gmock.h>

#include "tests/host/ui/core/probe.h"
#include "tests/support/ui_fixture.h"
#include "uefi/handles.h"
#include "ui/core/application.h"
#include "ui/core/pointer_dispatcher.h"
#include "ui/core/repeat_timer.h"
#include "ui/text/text_label.h"

namespace ui {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;
using Step = CFocusChain::Step;

class Input : public UiTest {
 protected:
  void Hover(Point at) {
    MovePointer(at);
    Probe::Heard();
  }

  Probe& page = content.Add<Probe>("page", Rect{0, 0, 400, 400});
  Probe& a = page.view.Add<Probe>("a", Rect{0, 0, 200, 200});
  Probe& b = page.view.Add<Probe>("b", Rect{200, 0, 200, 200});
  CFocusChain& chain = GetFocusChain();
};

TEST_F(Input, ClickMovesTheFocusAndTheCursorFollows) {
  b.Focus();
  a.Focus();
  MovePointer({10, 10});
  Click(Point{210, 20});
  EXPECT_THAT(Probe::Heard(), ElementsAre("a hover", "a leave", "b hover", "b down", "a up outside", "b up",
                                          "a blur", "b focus", "b click", "b hover"));
  EXPECT_EQ(b.pressed_at, (Point{10, 20}));
  EXPECT_EQ(GetUiScreen().GetCursor().GetView().GetPosition(), (Point{210, 20}));
}

TEST_F(Input, AnyMoveOrADistantReleaseCancelsTheClick) {
  Hover({100, 100});
  PressButton();
  MovePointer({101, 100});
  ReleaseButton();
  EXPECT_THAT(Probe::Heard(), ElementsAre("a down", "a drag", "a up", "a hover"));

  for (const int x : {120, 121}) {
    Hover({100, 100});
    PressButton();
    mouse.Queue({x, 80});
    Settle();
    EXPECT_THAT(Probe::Heard(), Contains("a click").Times(x == 120));
  }
}

TEST_F(Input, OtherButtonsDoNotClick) {
  Hover({100, 100});
  Click({100, 100}, GuiMouseTertiary);
  EXPECT_THAT(Probe::Heard(), ElementsAre("a tertiary", "a hover"));
  Click({100, 100}, GuiMouseSecondary);
  EXPECT_THAT(Probe::Heard(), Not(Contains("a click")));
}

TEST_F(Input, PressOnALabelBubblesWithTheLabelsCoordinates) {
  CView& holder = AddView(b.view, {0, 0, 100, 100});
  CView& label = holder.Add<CTextLabel>().GetView();
  label.SetFrame({30, 30, 50, 50});
  label.SetPointerEnabled(true);
  Click(Point{235, 36});
  EXPECT_EQ(b.pressed_at, (Point{5, 6}));
  EXPECT_THAT(Probe::Heard(), Not(Contains("b click")));  // A click stops at a view without a listener.
}

TEST_F(Input, CancelledPressEndsWithoutAClick) {
  Hover({5, 5});
  PressButton();
  GetPointerDispatcher().CancelPointerCaptures();
  ReleaseButton();
  EXPECT_THAT(Probe::Heard(), ElementsAre("a down", "a up", "a hover"));
}

TEST_F(Input, OnlyTheNewestRootIsHovered) {
  Hover({5, 5});
  Probe& dialog = content.Add<Probe>("dialog", Rect{0, 0, 50, 50});
  GetPointerDispatcher().PushRoot(dialog.view);
  GetPointerDispatcher().RefreshHover();
  MovePointer({100, 100});
  content.RemoveChild(dialog.view);
  GetPointerDispatcher().RefreshHover();
  EXPECT_THAT(Probe::Heard(), ElementsAre("a leave", "dialog hover", "dialog leave", "a hover"));

  GetPointerDispatcher().PopRoot();
  GetPointerDispatcher().RefreshHover();
  EXPECT_THAT(Probe::Heard(), ElementsAre("a hover"));
}

TEST_F(Input, HandlerMayRemoveItsOwnPageAtAnyEvent) {
  for (const std::string fatal : {"focus", "hover", "down", "up", "click", "key", "timer", "leave", "drag"}) {
    CView& doomed = AddView(content, {500, 0, 100, 100});
    Probe& probe = doomed.Add<Probe>("probe", Rect{0, 0, 100, 100});
    const WeakView weak = &probe.view;
    const auto timer = GetRepeatTimer().AddView(probe.view, 5);
    chain.SetKeyView(weak);
    probe.react = [&](const std::string& event) {
      if (event == fatal) content.RemoveChild(doomed);
    };

    chain.Add(probe.view, true);
    chain.SetFocus(weak);
    Click(Point{550, 50});
    Press(Key::Enter);
    Drag({550, 50}, {700, 50});
    Wait(1s);
    EXPECT_EQ(Probe::Heard().back(), "probe " + fatal);
    EXPECT_EQ(weak, nullptr);
    EXPECT_EQ(chain.Navigate(Step::kFirst), nullptr);
  }
}

// A pointer service that ignores the range it was given may report any position at all.
TEST_F(Input, PositionsBeyondTheRangeAreHeldAtTheScreensEdge) {
  const Size screen = GetUiScreen().GetRootView().GetBounds().size();
  const Point corner = {screen.width - 1, screen.height - 1};
  Probe& edge = content.Add<Probe>("edge", Rect{corner.x - 9, corner.y - 9, 10, 10});
  const struct {
    uint32_t x, y;
    Point held;
  } cases[] = {
      {0x7FFFFFE0, 0x7FFFFFE0, corner}, {0x7FFFFFFF, 0x7FFFFFFF, corner},
      {0x80000000, 0x80000000, corner}, {0x80000000 + 300, 0x80000000 + 300, corner},
      {0x7FFFFFFF, 5, {corner.x, 5}},   {5, 0x80000123, {5, corner.y}},
      {0xFFFFFFFF, 0xFFFFFFFF, corner},
  };
  for (const auto& [x, y, held] : cases) {
    Probe::Heard();
    // The fake takes its samples as the signed numbers that they are not.
    mouse.Queue({static_cast<int>(x), static_cast<int>(y), GuiMousePrimary});
    mouse.Queue({static_cast<int>(x), static_cast<int>(y), GuiMouseNoButton});
    Settle();
    EXPECT_EQ(GetUiScreen().GetCursor().GetView().GetPosition(), held) << std::hex << x << ", " << y;
    EXPECT_THAT(Probe::Heard(), Contains("edge click").Times(held == corner)) << std::hex << x << ", " << y;
    EXPECT_EQ(GetPointerDispatcher().GetPosition(), held);
  }
  EXPECT_EQ(edge.pressed_at, (Point{9, 9}));
}

TEST_F(Input, KeyClimbsFromTheFocusUntilItIsUsed) {
  Press(Key::Enter);
  chain.SetKeyView(&b.view);
  Press(Key::Enter);
  EXPECT_THAT(Probe::Heard(), ElementsAre("b key"));

  a.Focus();
  Press(Key::Enter);
  chain.Add(b.view, true);
  a.view.SetKeyRedirected(true);
  b.uses_keys = true;
  Press(Key::Enter);
  EXPECT_THAT(Probe::Heard(), ElementsAre("a key", "page key", "b key"));
}

TEST_F(Input, WheelStepsAreArrowKeysWithTheLastShiftState) {
  std::vector<uint16_t> scan_codes;
  a.Focus().react = [&](const std::string&) {
    scan_codes.push_back(GetUiApplication().GetKeyData().Key.ScanCode);
  };
  Press(Key(Key::Home).Shift());
  Wheel(2);
  Wheel(-1);
  EXPECT_THAT(scan_codes, ElementsAre(SCAN_HOME, SCAN_UP, SCAN_UP, SCAN_DOWN));
  EXPECT_TRUE(GetUiApplication().GetKeyData().KeyState.KeyShiftState & EFI_LEFT_SHIFT_PRESSED);
}

TEST_F(Input, KeysWaitingInTheKeyCodeInputAreDropped) {
  struct KeyCodes : KEY_CODE_INPUT_PROTOCOL {
    EFI_STATUS Read(KEY_RECORD* key) {
      if (waiting.empty()) return EFI_NOT_READY;
      *key = {.Key = {SCAN_NULL, waiting.front()}};
      waiting.erase(0, 1);
      return EFI_SUCCESS;
    }
    std::u16string waiting = u"wxyz";
  } keys;
  keys.ReadKey = uefi::Method<&KeyCodes::Read>;
  uefi::Install<KEY_CODE_INPUT_PROTOCOL>(gST->ConsoleInHandle, &keys);
  GetUiApplication().AttachInput(mouse, kDesignSize);
  a.Focus().uses_keys = true;
  GetUiApplication().RunPass();
  GetUiApplication().RunPass();
  EXPECT_THAT(Probe::Heard(), ElementsAre("a key"));
  EXPECT_EQ(GetUiApplication().GetKeyData().Key.UnicodeChar, u'w');
  GetUiApplication().ExitMainLoop();
}

TEST_F(Input, ChainSkipsDisabledEntriesAndKeepsItsOrder) {
  CView& c = content.AddChild();
  CView& d = content.AddChild();
  chain.Add(page.view, false);
  chain.Add(a.view, true);
  chain.Add(b.view, false);
  chain.InsertAfter(a.view, std::array{&c, &d});
  EXPECT_EQ(chain.GetCurrent(), &a.view);
  EXPECT_EQ(chain.Navigate(Step::kPrevious), nullptr);
  EXPECT_EQ(chain.Navigate(Step::kNext), &c);
  EXPECT_EQ(chain.Navigate(Step::kFirst), &page.view);
  EXPECT_EQ(chain.Navigate(Step::kLast), &b.view);
  EXPECT_EQ(chain.Navigate(Step::kLastEnabled), &d);

  chain.SetFocus(&b.view);
  chain.SetFocus(&a.view);
  EXPECT_THAT(Probe::Heard(), ElementsAre("a focus", "a blur", "a focus"));

  chain.Reorder(std::array{&d, &a.view, &c});
  EXPECT_EQ(chain.Navigate(Step::kPrevious), &d);
  chain.RemoveRange(std::array{&a.view, &c});
  EXPECT_EQ(chain.Navigate(Step::kFocused), nullptr);
  EXPECT_EQ(chain.Navigate(Step::kLastEnabled), &d);
}

TEST_F(Input, ClearingTheChainIsSilentOnceSetupEnds) {
  a.Focus();
  chain.Clear();
  EXPECT_THAT(Probe::Heard(), ElementsAre("a blur"));
  a.Focus();
  GetUiApplication().ExitMainLoop();
  chain.Clear();
  EXPECT_THAT(Probe::Heard(), IsEmpty());
}

TEST_F(Input, ModalLoopsNestAndEndTogether) {
  int depth = 0;
  a.Focus().react = [&](const std::string&) {
    if (GetUiApplication().GetKeyData().Key.ScanCode == SCAN_ESC) return GetUiApplication().ExitModalLoop();
    ++depth;
    GetUiApplication().RunModalLoop();
    --depth;
  };
  Press(Key::Enter, 3);
  EXPECT_EQ(depth, 3);
  b.view.SetBackgroundColor(kWhite);
  EXPECT_EQ(PixelAt({300, 100}), 0xFFFFFFu);
  Press(Key::Escape);
  EXPECT_EQ(depth, 0);

  GetUiApplication().SetModalAbortFlag(true);
  Press(Key::Enter);
  EXPECT_EQ(depth, 0);
  EXPECT_TRUE(Running());
}

}  // namespace
}  // namespace ui
