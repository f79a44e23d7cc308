// Slides a view from one position to another, with cubic easing.
#pragma once

#include <functional>

#include "ui/core/animation.h"
#include "ui/core/view.h"

namespace ui {

class PositionTween {
 public:
  // `owner` is the view of the element that this tween is a member of.
  PositionTween(CView& owner, uint32_t duration_ms, std::function<void()> on_end = {})
      : animation_(owner, {.duration_ms = duration_ms,
                           .interpolator = InterpolateCubic,
                           .on_step = [this](double t) { Step(t); },
                           .on_end = std::move(on_end)}) {}

  void Start(CView& moved, Point from, Point to) {
    moved_ = &moved;
    from_ = from;
    to_ = to;
    Step(0);
    animation_.Start();
  }
  void Stop() { animation_.Stop(); }
  bool IsRunning() const { return animation_.IsRunning(); }

  // How far `view` has still to go.
  Point RemainingFor(const CView& view) const {
    return IsRunning() && moved_ == &view ? to_ - view.GetPosition() : Point{};
  }

 private:
  void Step(double t) {
    if (moved_) moved_->SetPosition(Tween(from_, to_, t));
  }

  CAnimation animation_;
  WeakView moved_;
  Point from_;
  Point to_;
};

}  // namespace ui
