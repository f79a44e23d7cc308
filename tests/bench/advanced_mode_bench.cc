// What it costs to enter setup, to move to the next row and to go to the next tab, on the sample board.
#include <ctime>

#include "engine/browser/setup_entry.h"
#include "engine/strings/languages.h"
#include "post/boot/option_list.h"
#include "setupapp/advanced/form_map.h"
#include "setupapp/nodes/pages.h"
#include "tests/bench/pass.h"
#include "tests/support/setup_fixture.h"
#include "uefi/platform/setup_layout.h"
#include "ui/core/focus_chain.h"

namespace {

using engine::KeyAction;

void KeyToScreen(KeyAction key) {
  ui::GetFocusChain().OnKey(key);
  setupapp::DrawNow();
}

// For what happens only once, and so has no undisturbed batch: processor time leaves out other programs.
template <typename Work>
double MicrosecondsOnce(Work work) {
  const std::clock_t start = std::clock();
  work();
  return 1e6 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

using AdvancedMode = SetupTest;

TEST_F(AdvancedMode, Bench) {
  StoreSetup(setup_field::kStartInKyMode, 0);
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);
  const double entry = MicrosecondsOnce([this] {
    Start([] {
      engine::InitLanguageList();
      post::ScanLoadOptions();
      engine::EnterSetup();
    });
    Settle();
  });
  ASSERT_TRUE(FindText("System Language"));

  // Each tab's first visit, which builds its menu, and as many later ones. Main is open already.
  const size_t tabs = setupapp::ListTopLevelForms().size();
  double switches = 0;
  for (size_t i = 0; i < 2 * tabs; ++i) {
    InSetup([&] { switches += MicrosecondsOnce([] { KeyToScreen(KeyAction::kRight); }); });
    FinishAnimations();
  }

  OpenTab("Tuning");
  double key = 0;
  double pass = 0;
  InSetup([&] {
    key = bench::Microseconds([down = false]() mutable {
      down = !down;
      KeyToScreen(down ? KeyAction::kDown : KeyAction::kUp);
    });
    pass = bench::PassMicroseconds();
  });

  EXPECT_LE(bench::Report("key_to_screen_passes", key / pass), 1.5);
  EXPECT_LE(bench::Report("tab_switch_passes", switches / (2 * tabs) / pass), 12);
  EXPECT_LE(bench::Report("setup_entry_passes", entry / pass), 300);
}

}  // namespace
