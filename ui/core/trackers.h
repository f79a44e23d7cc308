// Controllers that let the pointer move, resize or fling a view. Their owner calls them from its
// own pointer-down and pointer-up handlers.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "ui/core/animation.h"
#include "ui/core/geometry.h"
#include "ui/core/pointer_dispatcher.h"
#include "ui/core/weak_view.h"

namespace ui {

enum class Axes { kHorizontal, kVertical, kBoth };

// Where the two limits cross, the maximum holds.
struct Range {
  std::optional<int> min = {};
  std::optional<int> max = {};

  int Clamp(int value) const;
};

// What a tracker acts on.
struct TrackerSettings {
  WeakView target = {};
  Axes axes = Axes::kBoth;
  Range x = {};  // Of the position in the parent, or of the width.
  Range y = {};  // Of the position in the parent, or of the height.
};

// Pixels per second.
struct Velocity {
  double x = 0;
  double y = 0;
};

class CDragTracker final : private CPointerListener {
 public:
  TrackerSettings settings;
  // The pointer acts as on a scroll bar: the target moves the other way, and by its height's share.
  bool proportional = false;

  void OnPointerDown();
  // Returns the pointer's velocity at the release; 0 after a short or brief drag.
  Velocity OnPointerUp();

 private:
  static constexpr size_t kSamples = 5;

  void OnPointerMove(Point at) override;
  void Sample(Point at);

  Point press_;
  Point offset_;  // From the pointer to the target's corner.
  Point last_position_;
  uint64_t last_time_ = 0;
  std::array<Velocity, kSamples> speeds_;
  size_t sample_count_ = 0;
};

class CResizeTracker final : private CPointerListener {
 public:
  TrackerSettings settings;

  void OnPointerDown();
  void OnPointerUp();

 private:
  void OnPointerMove(Point at) override;

  Point press_;
  Size size_at_press_;
};

// Drags the target, then lets it glide on and slow down within the same limits.
class CFlingScroller {
 public:
  // `owner` is the view of the element that this scroller is a member of.
  CFlingScroller(CView& owner, Axes axes);

  TrackerSettings& settings() { return drag_.settings; }
  // A glide ends on a multiple of the step; 0 leaves an axis free.
  void SetSnapStep(Point step) { snap_step_ = step; }

  // Stops a glide and starts to drag.
  void OnPointerDown();
  // The release.
  void Fling();

 private:
  CDragTracker drag_;
  CAnimation glide_;
  Point start_;
  Point end_;
  Point snap_step_;
};

}  // namespace ui
