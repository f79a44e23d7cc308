/*
 * Fills a text browser frame from page records and walks back through a small tree of pages. The
 * frame gets its controls from a factory that makes nothing but a stub item, so focus and fitting
 * are checked without real controls. Going back needs a navigation state and the page records, and
 * may end in a question to the user.
 */
#include "engine/textbrowser/navigation.h"

#include "engine/textbrowser/frame_contents.h"
#include "strings/text_screen.h"
#include "tests/support/text_screen_test.h"

namespace engine {
namespace {

// Takes the focus unless its question id is 0.
class Item : public CONTROL {
 public:
  // The assignment yields focus itself, so the comparison holds and the question id alone decides
  // the result. A refusing item has stored the flag all the same.
  bool SetFocus(bool focus) override { return (focused_ = focus) == focus && record().question_id != 0; }
};

class BrowserFrames : public TextScreenTest {
 protected:
  PAGE_RECORD& AddPage(uint16_t parent) {
    return AddPageRecord({.hii_handle = Handles().own_hii_handle,
                          .form_id = static_cast<uint16_t>(Pages().size()),
                          .parent = parent});
  }

  FrameContents frame{{FrameType::kPageArea, {1, 3, 50, 5}}, [](ControlType type) {
                        return type == ControlType::kPromptItem ? std::make_unique<Item>() : nullptr;
                      }};
};

TEST_F(BrowserFrames, APageAreaFocusesItsFirstWillingControlAndCountsWhatFits) {
  PAGE_RECORD page = {.index = 1};
  page.controls.push_back(&AddControlRecord({.type = ControlType::kRule}));
  for (uint16_t id = 0; id < 7; ++id) {
    page.controls.push_back(&AddControlRecord({.type = ControlType::kPromptItem, .question_id = id}));
  }
  frame.FillFrame(page);
  ASSERT_EQ(frame.controls().size(), 7u);
  // The factory returned null for the rule, so controls start with question id 0, which refuses,
  // and id 1 takes the focus.
  EXPECT_EQ(frame.selected_control(), frame.controls()[1].get());
  EXPECT_TRUE(frame.FocusFrameControl(4));
  EXPECT_FALSE(frame.controls()[1]->focused());

  frame.controls()[5]->SetDimensions(46, 3);
  EXPECT_EQ(frame.CountFittingItems(0, FrameContents::Direction::kForward), 3u);
  EXPECT_EQ(frame.CountFittingItems(6, FrameContents::Direction::kBackward), 5u);
  EXPECT_EQ(frame.CountFittingItems(2, FrameContents::Direction::kBackward), 0u);
}

TEST_F(BrowserFrames, TheRootPageListsTheWaysToLeave) {
  frame.FillFrame(AddPage(kRootPage));
  ASSERT_EQ(frame.controls().size(), 6u);
  EXPECT_EQ(frame.controls()[2]->record().prompt, STR_SAVE_EXIT);
}

TEST_F(BrowserFrames, GoingBackFollowsTheHistoryThenTheParentsThenAsks) {
  for (const uint16_t parent : {0, 0, 1, 0, 3}) AddPage(parent);
  Navigation navigation = {.current_page = 4};
  // This entry outranks page 4's parent, 3, so the first step leads to 2. Page 2 has no entry and
  // leads to its parent 1, where the next step asks.
  navigation.history.PageHistoryRecord(2, 4);
  for (const size_t expected : {2, 1}) {
    GoBackOrExit(navigation, frame);
    EXPECT_EQ(navigation.current_page, expected);
  }
  Open([&] { GoBackOrExit(navigation, frame); });
  EXPECT_TRUE(Shows(u"Quit without saving?"));
  Press(Key::Esc);
  EXPECT_FALSE(navigation.exit);
}

}  // namespace
}  // namespace engine
