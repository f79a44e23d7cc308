// Timers, animations, tasks and trackers on the virtual clock.
#include <gmock/gmock.h>

#include "tests/host/ui/core/probe.h"
#include "tests/support/ui_fixture.h"
#include "ui/core/animation.h"
#include "ui/core/clock.h"
#include "ui/core/repeat_timer.h"
#include "ui/core/trackers.h"
#include "ui/core/update_task.h"

namespace ui {
namespace {

using testing::ElementsAre;

// No loop runs here, so that time passes exactly as the test says.
class Time : public FirmwareTest {
 protected:
  Time() { GetRepeatTimer().Restart(); }

  // Moves the clock and then runs the animations and the timers once by hand. However long the
  // time, an animation gets a single tick, so the tests can list the exact steps.
  void Pass(std::chrono::milliseconds time) {
    Wait(time);
    GetAnimationManager().Tick();
    GetRepeatTimer().FireTimers();
  }

  // Writes progress and endings into one list, so a test checks their order as well.
  CAnimation::Settings Recorded(CAnimation::Settings settings) {
    settings.on_step = [this](double value) { steps.push_back(value); };
    settings.on_end = [this] { steps.push_back(kEnd); };
    return settings;
  }

  // Outside the range of 0 to 1 that the steps have, so it cannot be taken for one.
  static constexpr double kEnd = -1;
  const Ref<CView> root = CView::CreateRoot();
  CView& view = root->AddChild();
  std::vector<double> steps;
};

TEST_F(FirmwareTest, CounterThatStandsStillGivesAUsableRate) {
  // Two readings differ by nothing, so no rate can be measured. The result must still turn one
  // second of ticks into 1000 ms, not divide by zero.
  firmware.hardware.ReadTsc = [](HARDWARE_ACCESS_PROTOCOL*) EFIAPI { return uint64_t{42}; };
  EXPECT_EQ(TscToMilliseconds(GetTscTicksPerSecond()), 1000u);
}

// A stall lasts at least as long as it was asked to, and longer on a busy board: an SMI, a slow console, a
// host that deschedules the machine. Each case lengthens the stalls of the calibration one after another.
class BusyBoard : public FirmwareTest, public testing::WithParamInterface<std::vector<fake::Duration>> {};

TEST_P(BusyBoard, DisturbedCalibrationStretchesNoAnimation) {
  // The nth stall is lengthened by the nth entry, and stalls after the last entry are exact. With
  // {0ms, 10ms} the first stall is exact and the second takes 10 ms too long.
  firmware.processor.disturbance = [extra = GetParam(), stall = size_t{0}](fake::Duration) mutable {
    return stall < extra.size() ? extra[stall++] : fake::Duration{};
  };
  // Ticks counted over a stall that ran too long would give too high a rate. Time would then seem
  // to pass too slowly, and the animation below would not have ended after 400 ms.
  EXPECT_EQ(GetTscTicksPerSecond(), fake::Hardware::kTicksPerSecond);

  const Ref<CView> root = CView::CreateRoot();
  bool ended = false;
  CAnimation animation(root->AddChild(), {.duration_ms = 400, .on_end = [&] { ended = true; }});
  animation.Start();
  Wait(400ms);
  GetAnimationManager().Tick();
  EXPECT_TRUE(ended);
}

INSTANTIATE_TEST_SUITE_P(Stalls, BusyBoard,
                         testing::Values(std::vector<fake::Duration>{10ms},
                                         std::vector<fake::Duration>{0ms, 10ms},
                                         std::vector<fake::Duration>{3ms, 7ms, 1ms, 9ms, 2ms}));

TEST_F(Time, TimersCatchUpWithoutDrifting) {
  int fast = 0;
  int slow = 0;
  auto& timers = GetRepeatTimer();
  const auto every_tick = timers.AddCallback(view, 1, [&] { ++fast; });
  // An interval of 0 means that the callback is not called.
  const auto never = timers.AddCallback(view, 0, [] { FAIL(); });
  // Gives up its own handle during the second call, so the timer has to cope with a callback that
  // is removed while it runs.
  CRepeatTimer::Handle twice = timers.AddCallback(view, 5, [&] {
    if (slow == 1) twice.reset();
    ++slow;
  });
  // A tick takes 100 ms. After 350 ms three have fired and 50 ms are left over, which together
  // with the next 50 ms make the fourth.
  Pass(350ms);
  EXPECT_EQ(fast, 3);
  Pass(50ms);
  EXPECT_EQ(fast, 4);
  EXPECT_EQ(slow, 0);
  // Now 24 ticks have passed, most of them in this one call. The slow timer was due at 5, 10, 15
  // and 20, but stops after the second.
  Pass(2000ms);
  EXPECT_EQ(slow, 2);
}

TEST_F(Time, AnimationIsInterpolatedAndEndsOnce) {
  CAnimation animation(view, Recorded({.duration_ms = 400, .interpolator = InterpolateEaseOut}));
  animation.Start();
  Pass(200ms);
  // Starting again halfway begins anew: easing out is at 0.75 after half the time, so that value
  // comes twice. The last of the three passes finds the animation over and adds nothing.
  animation.Start();
  for (int pass = 0; pass < 3; ++pass) Pass(200ms);
  EXPECT_THAT(steps, ElementsAre(0.75, 0.75, 1, kEnd));
}

TEST_F(Time, AnimationTurnsAtEachEndUntilItsViewGoes) {
  const KeepAlive keep(view);
  CAnimation animation(view, Recorded({.duration_ms = 400, .at_end = CAnimation::AtEnd::kReverse}));
  animation.Start();
  // Up to 1 in 400 ms, then back: 0.75 after 100 ms and 0 after 300 more, where it turns again.
  // Each turn reports an end.
  for (const auto time : {400ms, 100ms, 300ms, 100ms}) Pass(time);
  root->RemoveChild(view);
  // The view has left the tree, so this pass adds no step.
  Pass(100ms);
  EXPECT_THAT(steps, ElementsAre(1, kEnd, 0.75, 0, kEnd, 0.25));
}

TEST_F(Time, AnimationHonoursDelayCuesAndPauses) {
  CAnimation animation(view, Recorded({.duration_ms = 400,
                                       .delay_ms = 100,
                                       .reversed = true,
                                       .cues_ms = {50, 250},
                                       .on_cue = [&](size_t cue) { steps.push_back(10.0 + cue); }}));
  animation.Start();
  // Still within the delay, so there is no step, but the cue at 50 ms is reached: cues count from
  // the start, delay included.
  Pass(60ms);
  // At 200 ms the animation has run for 100 of its 400 ms, and reversed that is 1 - 0.25 = 0.75.
  Pass(140ms);
  animation.Pause();
  // Paused time does not count. The next pass therefore reaches 300 ms, reports the cue at 250
  // first and then steps to 0.5.
  Pass(1000ms);
  animation.Resume();
  Pass(100ms);
  EXPECT_THAT(steps, ElementsAre(10, 0.75, 11, 0.5));
}

TEST_F(Time, TaskScheduledByAnotherRunsInTheSameFlush) {
  CUpdateTask second(view, [&] { steps.push_back(2); });
  auto dropped = std::make_unique<CUpdateTask>(view, [] { FAIL(); });
  CUpdateTask first(view, [&] {
    steps.push_back(1);
    // Destroys a task that is already waiting in this flush; it must not run any more.
    dropped.reset();
    second.Schedule();
  });
  first.Schedule();
  dropped->Schedule();
  GetUpdateList().Flush();
  EXPECT_THAT(steps, ElementsAre(1, 2));
}

class Trackers : public UiTest {
 protected:
  // The release is a parameter because the trackers end a gesture through different methods. The
  // probe keeps a reference to the tracker, so no pointer event may reach it once the tracker is
  // gone.
  template <typename Tracker, typename Release>
  void Attach(Tracker& tracker, Release release) {
    probe.react = [&tracker, release](const std::string& event) {
      if (event == "down") tracker.OnPointerDown();
      if (event == "up") (tracker.*release)();
    };
  }

  Probe& probe = AddView(content, {50, 50, 500, 500}).Add<Probe>("probe", Rect{0, 0, 100, 912});
  CView& view = probe.view;
};

TEST_F(Trackers, DragKeepsToItsLimitsAndEndsWithTheRelease) {
  CDragTracker tracker;
  tracker.settings = {.target = &view, .x = {.min = -1}, .y = {.max = 30}};
  Attach(tracker, &CDragTracker::OnPointerUp);
  // The pointer goes 80 to the left and 300 down, of which the limits allow 1 and 30. The move
  // after the release must change nothing.
  Drag({100, 100}, {20, 400});
  MovePointer({300, 90});
  EXPECT_EQ(view.GetPosition(), (Point{-1, 30}));

  tracker.proportional = true;
  Drag({100, 100}, {100, 110});
  EXPECT_EQ(view.GetY(), 10);
}

TEST_F(Trackers, ResizeActsOnItsAxisOnly) {
  CResizeTracker tracker;
  tracker.settings = {.target = &view, .axes = Axes::kHorizontal, .x = {.max = 130}};
  Attach(tracker, &CResizeTracker::OnPointerUp);
  // The width would grow by 100 to 200 and stops at 130; the height keeps its 912 although the
  // pointer also moves down.
  Drag({100, 100}, {200, 200});
  EXPECT_EQ(view.GetSize(), (Size{130, 912}));
}

TEST_F(Trackers, OnlyALongFlickGlidesAndItEndsOnTheGrid) {
  CFlingScroller scroller(view, Axes::kVertical);
  scroller.settings().target = &view;
  scroller.SetSnapStep({0, 50});
  Attach(scroller, &CFlingScroller::Fling);

  // Six pixels a pass is fast, but the gesture is short. The view stays where the pointer left it,
  // off the grid of 50.
  Drag({100, 300}, {100, 276}, 4);
  Wait(2s);
  EXPECT_EQ(view.GetY(), -24);
  Drag({100, 300}, {100, 290}, 10);
  Wait(2s);
  EXPECT_EQ(view.GetY(), -34);

  // Four pixels a pass of 5 ms are 800 a second, which take 229 pixels to stop.
  Drag({100, 300}, {110, 260}, 10);
  // Just after the release the view is still on its way; the glide takes time and is no jump.
  EXPECT_GT(view.GetY(), -200);
  Wait(2s);
  // The drag ends at -34 - 40 = -74, the glide would reach -303, and the grid makes that -300. The
  // 10 pixels sideways are ignored on a vertical scroller.
  EXPECT_EQ(view.GetPosition(), (Point{0, -300}));
}

}  // namespace
}  // namespace ui
