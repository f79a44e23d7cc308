// How much memory and stack the graphical setup takes. The figures count all that this process allocates
// from the driver's start on, so they include the sample board's and the fake firmware's share.
#include <malloc.h>

#include "setupapp/dialogs/edit_box.h"
#include "setupapp/dialogs/message_box.h"
#include "tests/bench/pass.h"
#include "tests/support/tour.h"

namespace {

constexpr double kKiB = 1024;
constexpr double kMiB = 1024 * kKiB;

double BytesInUse() {
  const struct mallinfo2 heap = mallinfo2();
  return static_cast<double>(heap.uordblks + heap.hblkhd);
}

using Memory = TourTest;

TEST_F(Memory, Bench) {
  const double at_start = BytesInUse();
  double peak = 0;
  const Look measure = [&](const std::string&) { peak = std::max(peak, BytesInUse() - at_start); };
  EnterTourSetup();
  VisitForms(measure);
  VisitPages(measure);

  VisitDialogs(measure);
  const double before = BytesInUse();
  for (int round = 0; round < 100; ++round) VisitDialogs(measure);
  const double growth = BytesInUse() - before;

  // The deepest that a person can get: a tool that a driver's callback runs, its edit box, a message over
  // that, and the screen capture's boxes on top.
  OpenTab("Tool");
  Open("Overclocking Profile");
  InSetup([] { setupapp::RunEditBox(u"Name", u"Name", u"", 8); });
  InSetup([] { setupapp::ShowMessageBox(u"Title", u"Message"); });
  Press(Key::F12);
  Press(Key::Enter);
  FinishAnimations();

  EXPECT_LE(bench::Report("peak_pool_mib", peak / kMiB), 64);
  EXPECT_LE(bench::Report("pool_growth_kib", growth / kKiB), 64);
  EXPECT_LE(bench::Report("stack_kib", firmware.processor.StackHighWater() / kKiB), 96);
}

}  // namespace
