// Values that run from 0 to 1 over time, a step in every pass of the loop.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "ui/core/geometry.h"
#include "ui/core/registry.h"

namespace ui {

class CView;

using Interpolator = double (*)(double progress);
constexpr double InterpolateLinear(double t) { return t; }
constexpr double InterpolateEaseOut(double t) { return t * (2 - t); }
constexpr double InterpolateCubic(double t) { return t * t * t; }

// The value that lies the fraction `t` of the way from `from` to `to`.
constexpr int Tween(int from, int to, double t) { return static_cast<int>((to - from) * t + from); }
constexpr Point Tween(Point from, Point to, double t) {
  return {Tween(from.x, to.x, t), Tween(from.y, to.y, t)};
}

// A member of the element of `owner`. It stops when that view is removed.
class CAnimation {
 public:
  enum class AtEnd { kStop, kRepeat, kReverse };

  struct Settings {
    uint32_t duration_ms = 0;
    Interpolator interpolator = InterpolateLinear;
    AtEnd at_end = AtEnd::kStop;
    std::function<void(double value)> on_step = {};
    // Follows the last step of each run. It may start or stop the animation.
    std::function<void()> on_end = {};
    std::function<void()> on_start = {};
    // Each run waits this long before its first step.
    uint32_t delay_ms = 0;
    // The first run goes from 1 down to 0.
    bool reversed = false;
    // Times from the start, in ascending order. Each is reported once, by its index.
    std::vector<uint32_t> cues_ms = {};
    std::function<void(size_t cue)> on_cue = {};
  };

  CAnimation(CView& owner, Settings settings);
  ~CAnimation() { Stop(); }
  CAnimation(const CAnimation&) = delete;
  CAnimation& operator=(const CAnimation&) = delete;

  // Runs from the beginning, even when it is running already.
  void Start();
  // No further step follows, and no end.
  void Stop();
  // A resumed animation goes on as if the pause had not been.
  void Pause();
  void Resume();
  bool IsRunning() const { return running_; }
  void SetDuration(uint32_t milliseconds) { settings_.duration_ms = milliseconds; }

 private:
  friend class CAnimationManager;
  void Advance(uint64_t now);
  void EndRun(uint64_t now);
  void Run();
  void FireCues(uint64_t elapsed);

  CView& owner_;
  Settings settings_;
  uint64_t start_time_ = 0;
  std::optional<uint64_t> pause_time_;
  size_t next_cue_ = 0;
  bool running_ = false;
  bool reversed_ = false;
};

class CAnimationManager {
 public:
  // Gives every running animation one step.
  void Tick();

 private:
  friend class CAnimation;

  Registry<CAnimation> running_;
};

CAnimationManager& GetAnimationManager();

}  // namespace ui
