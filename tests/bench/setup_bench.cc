// What the user of the sample board waits for: a key, another tab, and the first page.
#include "engine/browser/setup_entry.h"
#include "engine/textscreen/key_actions.h"
#include "post/boot/option_list.h"
#include "setupapp/nodes/pages.h"
#include "tests/bench/pass.h"
#include "tests/support/setup_fixture.h"
#include "uefi/platform/setup_layout.h"
#include "ui/core/focus_chain.h"

namespace {

using Clock = std::chrono::steady_clock;
using engine::KeyAction;

double MicrosecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Draws at once, so that a timing around this call covers both the handling of the key and the
// drawing that follows from it.
void Strike(KeyAction key) {
  ui::GetFocusChain().OnKey(key);
  setupapp::DrawNow();
}

TEST_F(SetupTest, RespondsWithinItsBudget) {
  StoreSetup(setup_field::kStartInKyMode, 0);
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);
  post::ScanLoadOptions();
  // The clock starts only here, so the start of the driver and the scan of the load options do not
  // count towards the entry.
  const Clock::time_point start = Clock::now();
  Start([] { engine::EnterSetup(); });
  Settle();
  const double entry = MicrosecondsSince(start);

  const double pass = bench::Report("pass_us", bench::PassMicroseconds());
  EXPECT_LE(bench::Report("setup_entry_passes", entry / pass), 300);

  // The first visit of each tab, which builds its menu.
  constexpr int kOtherTabs = 7;
  double switching = 0;
  for (int tab = 0; tab < kOtherTabs; ++tab) {
    const Clock::time_point pressed = Clock::now();
    Strike(KeyAction::kRight);
    switching += MicrosecondsSince(pressed);
    // Runs after the time is added up, so that a tab's animation is left out of the figure and the
    // next key meets a screen at rest.
    FinishAnimations();
  }
  // The mean of the visits, in passes: with a pass of 1000 us, 70000 us for the seven tabs give
  // 70000 / 7 / 1000 = 10, within the 12 allowed.
  EXPECT_LE(bench::Report("tab_switch_passes", switching / kOtherTabs / pass), 12);

  OpenTab("Advanced");
  // Steps 0 to 3 of each eight go down and steps 4 to 7 go up, so the focus stays within a few
  // rows however often the work is repeated.
  int step = 0;
  const double key =
      bench::Microseconds([&step] { Strike(step++ % 8 < 4 ? KeyAction::kDown : KeyAction::kUp); });
  EXPECT_LE(bench::Report("key_to_screen_passes", key / pass), 1.5);
}

}  // namespace
