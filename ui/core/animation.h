// Values that run from 0 to 1 over time, a step in every pass of the loop.
#pragma once

#include <cstdint>
#include <functional>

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
  };

  CAnimation(CView& owner, Settings settings);
  ~CAnimation() { Stop(); }
  CAnimation(const CAnimation&) = delete;
  CAnimation& operator=(const CAnimation&) = delete;

  // Runs from the beginning, even when it is running already.
  void Start();
  // No further step follows, and no end.
  void Stop();
  bool IsRunning() const { return running_; }
  void SetDuration(uint32_t milliseconds) { settings_.duration_ms = milliseconds; }

 private:
  friend class CAnimationManager;
  void Advance(uint64_t now);
  void EndRun(uint64_t now);

  CView& owner_;
  Settings settings_;
  uint64_t start_time_ = 0;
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
