// What it costs to enter setup, to move down the rows and to go to the next tab, on the sample board.
// A figure counts every frame that the change draws, at the rate a display shows them.
#include <limits>
#include <numeric>
#include <optional>
#include <vector>

#include "engine/browser/setup_entry.h"
#include "engine/strings/languages.h"
#include "post/boot/option_list.h"
#include "setupapp/advanced/form_map.h"
#include "setupapp/advanced/navigation.h"
#include "setupapp/nodes/pages.h"
#include "tests/bench/pass.h"
#include "tests/support/setup_fixture.h"
#include "uefi/platform/setup_layout.h"
#include "uefi/system_table.h"
#include "ui/core/animation.h"
#include "ui/core/compositor.h"
#include "ui/core/focus_chain.h"
#include "ui/core/update_task.h"

namespace {

using engine::KeyAction;

constexpr size_t kFrameMicroseconds = 16'667;
// Longer than any slide or scroll.
constexpr size_t kFramesOfAChange = 30;

void KeyToScreen(KeyAction key) {
  ui::GetFocusChain().OnKey(key);
  setupapp::DrawNow();
}

// One pass of the setup's loop after a key: the animations step, the work put off until the end of the pass
// runs (the scroll bar follows the list there) and the screen is drawn.
void Frame() {
  ui::GetAnimationManager().Tick();
  ui::GetUpdateList().Flush();
  ui::GetCompositor().Update();
}

// What reading the clock adds to each time taken, the least of many tries: a change is timed a frame at a
// time, and most frames draw nothing.
double ClockMicroseconds() {
  constexpr int kTries = 1000;
  double least = std::numeric_limits<double>::max();
  for (int i = 0; i < kTries; ++i) least = std::min(least, bench::MicrosecondsOnce([] {}));
  return least;
}

struct Change {
  double passes;
  size_t copies;  // To the frame buffer.
};

// The key and every frame until what it started has ended, in passes. Only drawing is timed, not the
// waits between frames.
Change MeasureChange(bench::Pass& pass, const fake::Display& display, KeyAction key) {
  static const double clock = ClockMicroseconds();
  const double before = pass.Microseconds();
  const size_t copies = display.blt_count;
  double drawing = bench::MicrosecondsOnce([key] { KeyToScreen(key); });
  for (size_t frame = 0; frame < kFramesOfAChange; ++frame) {
    gBS->Stall(kFrameMicroseconds);
    drawing += bench::MicrosecondsOnce(Frame);
  }
  drawing = std::max(drawing - (kFramesOfAChange + 1) * clock, 0.0);
  const size_t drawn = display.blt_count - copies;
  return {drawing / std::min(before, pass.Microseconds()), drawn};
}

std::vector<uint32_t> ComposedScreen() {
  const std::span<const uint32_t> pixels = ui::GetCompositor().GetPixels();
  return {pixels.begin(), pixels.end()};
}

class AdvancedMode : public SetupTest {
 protected:
  // Runs `action` in the setup's loop and waits for it to end, as it lets time pass.
  void InSetupToTheEnd(const std::function<void()>& action) {
    bool done = false;
    InSetup([&] {
      action();
      done = true;
    });
    RunUntil([&] { return done; });
  }
};

TEST_F(AdvancedMode, Bench) {
  StoreSetup(setup_field::kStartInKyMode, 0);
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);
  const double entry = bench::MicrosecondsOnce([this] {
    Start([] {
      engine::InitLanguageList();
      post::ScanLoadOptions();
      engine::EnterSetup();
    });
    Settle();
  });
  ASSERT_TRUE(FindText("System Language"));

  std::optional<bench::Pass> pass;
  InSetup([&] { pass.emplace(); });
  double entry_pass = 0;
  InSetup([&] { entry_pass = pass->Microseconds(); });

  // Each tab's first visit, which builds its menu, and as many later ones. Main is open already. The
  // longest tab is noted on the way.
  const size_t tabs = setupapp::ListTopLevelForms().size();
  std::vector<double> switches;
  size_t longest_tab = 0;
  size_t most_rows = 0;
  for (size_t i = 0; i < 2 * tabs; ++i) {
    InSetupToTheEnd(
        [&] { switches.push_back(MeasureChange(*pass, firmware.display, KeyAction::kRight).passes); });
    const size_t rows = setupapp::FindShownFormNode()->children.size();
    if (rows > most_rows) std::tie(longest_tab, most_rows) = std::pair((i + 1) % tabs, rows);
  }

  // From Main to the longest tab, down its rows to the end and back up. Every key that changes the screen
  // counts, the scrolls among them; one more Down at the end changes nothing, and must draw nothing.
  for (size_t i = 0; i < longest_tab; ++i) Press(Key::Right);
  FinishAnimations();
  std::vector<double> changes;
  std::optional<double> idle;
  InSetupToTheEnd([&] {
    for (const KeyAction key : {KeyAction::kDown, KeyAction::kUp}) {
      for (size_t step = 0; step <= most_rows; ++step) {
        const std::vector<uint32_t> screen = ComposedScreen();
        const Change change = MeasureChange(*pass, firmware.display, key);
        if (ComposedScreen() != screen) {
          changes.push_back(change.passes);
          continue;
        }
        if (key == KeyAction::kDown) {
          idle = change.passes;
          EXPECT_EQ(change.copies, 0u) << "a Down at the end of the list drew";
        }
        break;
      }
    }
  });
  ASSERT_TRUE(idle) << "the walk did not reach the end of the list";

  const double mean = std::accumulate(changes.begin(), changes.end(), 0.0) / changes.size();
  EXPECT_LE(bench::Report("key_to_screen_passes", mean), 1.5);
  EXPECT_LE(bench::Report("key_to_screen_median_passes", bench::Median(changes)), 1);
  EXPECT_LE(bench::Report("idle_key_passes", *idle), 0.5);
  const double switching = std::accumulate(switches.begin(), switches.end(), 0.0) / switches.size();
  EXPECT_LE(bench::Report("tab_switch_passes", switching), 100);
  EXPECT_LE(bench::Report("setup_entry_passes", entry / entry_pass), 300);
}

}  // namespace
