// A user who presses and clicks at random.
#include <random>

#include "engine/strings/hii_strings.h"
#include "engine/textscreen/query_box.h"
#include "setupapp/nodes/pages.h"
#include "strings/post.h"
#include "strings/text_screen.h"
#include "tests/support/setup_fixture.h"

namespace {

// Each as often as it is to be struck.
constexpr Key kKeys[] = {
    Key::Down,  Key::Down,  Key::Down,     Key::Down,   Key::Down,   Key::Up,    Key::Up,     Key::Left,
    Key::Right, Key::Right, Key::Enter,    Key::Enter,  Key::Enter,  Key::Enter, Key::Escape, Key::Escape,
    Key::Home,  Key::End,   Key::PageDown, Key::PageUp, Key::Delete, Key(u'\t'), Key(u'\b'),  Key(u' '),
    Key(u'+'),  Key(u'-'),  Key(u'1'),     Key(u'9'),   Key(u'a'),
};

// Sends keys, clicks, drags and wheel turns drawn from one seeded generator, escaping from dialogs
// that would save or leave, and checks that Setup keeps running and its two stored variables stay
// as they were.
class RandomInput : public SetupTest {
 protected:
  // From 0 up to limit - 1; limit must be above zero.
  int Below(int limit) { return static_cast<int>(random_() % limit); }
  ui::Point AnyPoint() { return {Below(ui::kDesignSize.width), Below(ui::kDesignSize.height)}; }

  // Whether a dialog offers something that would store the settings or end the session.
  bool IsAskingToLeave() {
    using setupapp::PageKind;
    // Left to the random input even if they show Ok or Yes.
    if (IsShownPage(PageKind::kAdvancedMode) || IsShownPage(PageKind::kKyMode)) return false;
    return IsAnyShown({STR_BUTTON_OK, STR_BUTTON_YES}) &&
           !IsAnyShown({engine::kLoadPreviousQuery.message, engine::kLoadOptimizedQuery.message,
                        STR_ENTER_PASSWORD, STR_ERROR});
  }

  // In whatever language has been chosen.
  bool IsAnyShown(std::initializer_list<EFI_STRING_ID> ids) {
    // Compares whole texts, so an Ok inside a longer sentence does not count.
    const auto shown = VisibleTexts();
    return std::ranges::any_of(ids, [&shown](EFI_STRING_ID id) {
      return std::ranges::count(shown, fake::ToUtf8(engine::OwnString(id)), &VisibleText::text) > 0;
    });
  }

  void DoAnything() {
    // Shares out of 100: 2 for a function key, 2 for the wheel, 1 for a drag, 15 for a click and
    // the other 80 for a key from the table.
    const int choice = Below(100);
    if (choice < 2) return Press(static_cast<Key::Scan>(Key::F1 + Below(12)));
    if (choice < 4) return Wheel(Below(2) ? 1 : -1);
    if (choice < 5) return Drag(AnyPoint(), AnyPoint());
    if (choice < 20) return Click(AnyPoint());
    Press(kKeys[Below(std::size(kKeys))]);
  }

  void ExpectNoCrashAndNothingStored(int seed, int inputs) {
    random_.seed(seed);
    EnterAdvancedSetup();
    const auto stored = [this] {
      return std::pair(firmware.variables.Find(u"Setup")->data,
                       firmware.variables.Find(u"QELKVBSetup")->data);
    };
    // Taken once Setup is open, so that what entering it may store is not counted.
    const auto before = stored();

    for (int input = 0; input < inputs; ++input) {
      // Decided afresh before each input, as the one before may have opened such a dialog.
      IsAskingToLeave() ? Press(Key::Escape) : DoAnything();
      ASSERT_TRUE(Running()) << "after input " << input;
    }
    EXPECT_EQ(stored(), before);
  }

 private:
  std::mt19937 random_;
};

TEST_F(RandomInput, NeitherCrashesNorStoresAnything) {
  ExpectNoCrashAndNothingStored(/*seed=*/0, /*inputs=*/500);
}

// 100,000 inputs in all.
class SlowRandomInput : public RandomInput, public testing::WithParamInterface<int> {};
// Seeds 1 to 20, since the upper bound is excluded; 20 times 5,000 inputs. Seed 0 is left to the
// short run.
INSTANTIATE_TEST_SUITE_P(Seeds, SlowRandomInput, testing::Range(1, 21));

TEST_P(SlowRandomInput, NeitherCrashesNorStoresAnything) {
  ExpectNoCrashAndNothingStored(GetParam(), /*inputs=*/5000);
}

}  // namespace
