#include "ui/core/trackers.h"

#include <cmath>
#include <cstdlib>

#include "ui/core/clock.h"
#include "ui/core/view.h"

namespace ui {
namespace {

constexpr double kMillisecondsPerSecond = 1000;
// A drag that ends this near to its start has no velocity.
constexpr int kFlingDistance = 10;
constexpr int kScrollBarLength = 456;
constexpr double kDeceleration = 1400;  // Pixels per second squared.
constexpr double kShortestGlideSeconds = 0.5;

using Setter = void (CView::*)(int);

// Sets the target's two values, as far as the axes and the limits allow.
void Apply(const TrackerSettings& settings, Point value, Setter set_x, Setter set_y) {
  if (settings.target && settings.axes != Axes::kVertical)
    (*settings.target.*set_x)(settings.x.Clamp(value.x));
  if (settings.target && settings.axes != Axes::kHorizontal)
    (*settings.target.*set_y)(settings.y.Clamp(value.y));
}

void MoveTarget(const TrackerSettings& settings, Point position) {
  Apply(settings, position, &CView::SetX, &CView::SetY);
}

double SecondsToStop(int velocity) { return std::abs(velocity) / kDeceleration; }

// Where a glide from `start` comes to rest: on the nearest multiple of `step`, if there is one.
int RestingPlace(int start, int velocity, int step) {
  const int end = static_cast<int>(start + velocity * SecondsToStop(velocity) / 2);
  if (step == 0) return end;
  const int signed_step = velocity < 0 ? -step : step;
  return (end + signed_step / 2) / signed_step * signed_step;
}

}  // namespace

int Range::Clamp(int value) const {
  if (min) value = std::max(value, *min);
  return max ? std::min(value, *max) : value;
}

void CDragTracker::OnPointerDown() {
  sample_count_ = 0;
  if (!settings.target) return;
  press_ = last_position_ = GetPointerDispatcher().GetPosition();
  last_time_ = NowMilliseconds();
  offset_ = settings.target->GetBounds().origin() - press_;
  GetPointerDispatcher().Capture(*this);
}

void CDragTracker::OnPointerMove(Point at) {
  Sample(at);
  if (!settings.target) return;
  if (proportional) at.y = press_.y + settings.target->GetHeight() * (press_.y - at.y) / kScrollBarLength;
  const Point parent = settings.target->GetBounds().origin() - settings.target->GetPosition();
  const KeepAlive keep(*settings.target);
  MoveTarget(settings, at + offset_ - parent);
}

void CDragTracker::Sample(Point at) {
  const uint64_t now = NowMilliseconds();
  const double seconds =
      static_cast<double>(std::max<uint64_t>(now - last_time_, 1)) / kMillisecondsPerSecond;
  const Point moved = at - last_position_;
  speeds_[sample_count_++ % kSamples] = {moved.x / seconds, moved.y / seconds};
  last_position_ = at;
  last_time_ = now;
}

Velocity CDragTracker::OnPointerUp() {
  GetPointerDispatcher().ReleaseCapture(*this);
  const Point dragged = GetPointerDispatcher().GetPosition() - press_;
  const bool far = std::max(std::abs(dragged.x), std::abs(dragged.y)) > kFlingDistance;
  if (std::exchange(sample_count_, 0) < kSamples || !far) return {};

  Velocity sum;
  for (const Velocity& speed : speeds_) sum = {sum.x + speed.x, sum.y + speed.y};
  return {sum.x / kSamples, sum.y / kSamples};
}

void CResizeTracker::OnPointerDown() {
  if (!settings.target) return;
  press_ = GetPointerDispatcher().GetPosition();
  size_at_press_ = settings.target->GetSize();
  GetPointerDispatcher().Capture(*this);
}

void CResizeTracker::OnPointerMove(Point at) {
  if (!settings.target) return;
  const KeepAlive keep(*settings.target);
  const Point size = Point{size_at_press_.width, size_at_press_.height} + at - press_;
  Apply(settings, size, &CView::SetWidth, &CView::SetHeight);
}

void CResizeTracker::OnPointerUp() { GetPointerDispatcher().ReleaseCapture(*this); }

CFlingScroller::CFlingScroller(CView& owner, Axes axes)
    : glide_(owner, {.interpolator = InterpolateEaseOut,
                     .on_step = [this](double t) { MoveTarget(settings(), Tween(start_, end_, t)); }}) {
  settings().axes = axes;
}

void CFlingScroller::OnPointerDown() {
  glide_.Stop();
  drag_.OnPointerDown();
}

void CFlingScroller::Fling() {
  const Velocity velocity = drag_.OnPointerUp();
  const int vx = settings().axes == Axes::kVertical ? 0 : static_cast<int>(velocity.x);
  const int vy = settings().axes == Axes::kHorizontal ? 0 : static_cast<int>(velocity.y);
  if (!settings().target || (vx == 0 && vy == 0)) return;

  start_ = settings().target->GetPosition();
  end_ = {RestingPlace(start_.x, vx, snap_step_.x), RestingPlace(start_.y, vy, snap_step_.y)};
  const double seconds = std::max({SecondsToStop(vx), SecondsToStop(vy), kShortestGlideSeconds});
  glide_.SetDuration(static_cast<uint32_t>(seconds * kMillisecondsPerSecond));
  glide_.Start();
}

}  // namespace ui
