// What it costs to enter setup, to move down the rows and to go to the next tab, on the sample board.
// A figure counts every frame that the change draws, at the rate a display shows them.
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

namespace {

using engine::KeyAction;

constexpr size_t kFrameMicroseconds = 16'667;
// Longer than any slide or scroll.
constexpr size_t kFramesOfAChange = 30;
constexpr size_t kDownsInARow = 20;

void KeyToScreen(KeyAction key) {
  ui::GetFocusChain().OnKey(key);
  setupapp::DrawNow();
}

// The key and every frame until what it started has ended, in passes. Only drawing is timed, not the
// waits between frames.
double ChangePasses(bench::Pass& pass, KeyAction key) {
  const double before = pass.Microseconds();
  double drawing = bench::MicrosecondsOnce([key] { KeyToScreen(key); });
  for (size_t frame = 0; frame < kFramesOfAChange; ++frame) {
    gBS->Stall(kFrameMicroseconds);
    drawing += bench::MicrosecondsOnce([] {
      ui::GetAnimationManager().Tick();
      ui::GetCompositor().Update();
    });
  }
  return drawing / std::min(before, pass.Microseconds());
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
    InSetupToTheEnd([&] { switches.push_back(ChangePasses(*pass, KeyAction::kRight)); });
    const size_t rows = setupapp::FindShownFormNode()->children.size();
    if (rows > most_rows) std::tie(longest_tab, most_rows) = std::pair((i + 1) % tabs, rows);
  }

  // From Main to the longest tab, and down its rows.
  for (size_t i = 0; i < longest_tab; ++i) Press(Key::Right);
  FinishAnimations();
  std::vector<double> downs;
  InSetupToTheEnd([&] {
    for (size_t i = 0; i < kDownsInARow; ++i) downs.push_back(ChangePasses(*pass, KeyAction::kDown));
  });

  EXPECT_LE(bench::Report("key_to_screen_passes", bench::Median(downs)), 1.5);
  const double switching = std::accumulate(switches.begin(), switches.end(), 0.0) / switches.size();
  EXPECT_LE(bench::Report("tab_switch_passes", switching), 100);
  EXPECT_LE(bench::Report("setup_entry_passes", entry / entry_pass), 300);
}

}  // namespace
