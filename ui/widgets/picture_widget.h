// A picture that can spin, or the frames of a turning fan.
#pragma once

#include <functional>

#include "ui/widgets/widget_base.h"

namespace ui {

class CPictureWidget : public CWidgetBase {
 public:
  enum class AnimationKind {
    kFastFan,  // six frames
    kSlowFan,  // ten frames
    kFast,     // the last three only set the length of a cycle
    kSlow,
    kMedium,
  };

  explicit CPictureWidget(CView& parent);

  // The first of these two that is set is shown, and with neither the fan. Only the first one spins.
  void SetPicture(Picture picture);
  void SetStillPicture(Picture picture);
  // `callback` runs at the end of each cycle, with the number of cycles since PlayAnimation.
  void SetTickCallback(std::function<void(uint64_t ticks)> callback) { on_tick_ = std::move(callback); }

  void SetAnimationKind(AnimationKind kind);
  // Stopping also turns the picture upright.
  void PlayAnimation(bool play);
  bool IsPlaying() const { return animation_.IsRunning(); }

  void Paint(CLayer& layer) override;

 private:
  void OnAnimationEnd();
  Picture CurrentPicture() const;

  CAnimation animation_;
  std::function<void(uint64_t)> on_tick_;
  Picture picture_;
  Picture still_picture_;
  uint64_t ticks_ = 0;
  int angle_ = 0;
  size_t frame_ = 0;
  std::span<const Picture> frames_;
};

}  // namespace ui
