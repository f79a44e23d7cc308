/*
 * Paints one picture, stretched to the view, and moves it on at the end of each animation cycle. A
 * cycle advances both the angle and the fan frame, whichever picture is showing; CurrentPicture
 * and Paint then decide which of the two is seen. Setters and cycles only change fields and ask
 * for a render, so drawing happens in Paint alone.
 */
#include "ui/widgets/picture_widget.h"

#include "SkBitmap.h"
#include "SkCanvas.h"
#include "pictures/widgets.h"
#include "ui/core/skia_geometry.h"
#include "ui/images/image_cache.h"

namespace ui {
namespace {

using namespace pictures;

constexpr Picture kFastFanFrames[] = {kFastFan0, kFastFan1, kFastFan2, kFastFan3, kFastFan4, kFastFan5};
constexpr Picture kSlowFanFrames[] = {kSlowFan0, kSlowFan1, kSlowFan2, kSlowFan3, kSlowFan4,
                                      kSlowFan5, kSlowFan6, kSlowFan7, kSlowFan8, kSlowFan9};

constexpr uint32_t kDefaultCycleMilliseconds = 50;
constexpr uint32_t kFastCycleMilliseconds = 33;
constexpr uint32_t kMediumCycleMilliseconds = 62;
constexpr uint32_t kSlowCycleMilliseconds = 500;
constexpr int kDegreesPerCycle = 24;
constexpr int kFullTurn = 360;

}  // namespace

CPictureWidget::CPictureWidget(CView& parent)
    : CWidgetBase(parent),
      animation_(GetView(), {.duration_ms = kDefaultCycleMilliseconds,
                             .at_end = CAnimation::AtEnd::kRepeat,
                             .on_end = [this] { OnAnimationEnd(); }}),
      frames_(kFastFanFrames) {}

void CPictureWidget::SetPicture(Picture picture) {
  picture_ = picture;
  GetView().SetNeedsRender();
}

void CPictureWidget::SetStillPicture(Picture picture) {
  still_picture_ = picture;
  GetView().SetNeedsRender();
}

void CPictureWidget::SetAnimationKind(AnimationKind kind) {
  if (kind == AnimationKind::kFastFan) frames_ = kFastFanFrames;
  if (kind == AnimationKind::kSlowFan) frames_ = kSlowFanFrames;
  // The two fans differ in length: frame 8 of the slow fan becomes frame 2 of the fast one, where
  // it would otherwise index past the end.
  frame_ %= frames_.size();
  // Both fan kinds fall through to the fast cycle of 33 ms.
  animation_.SetDuration(kind == AnimationKind::kSlow     ? kSlowCycleMilliseconds
                         : kind == AnimationKind::kMedium ? kMediumCycleMilliseconds
                                                          : kFastCycleMilliseconds);
}

void CPictureWidget::PlayAnimation(bool play) {
  // The count restarts on stopping as well as on starting. The fan frame is kept, so a stopped fan
  // rests where it was.
  ticks_ = 0;
  if (play) {
    animation_.Start();
  } else {
    animation_.Stop();
    angle_ = 0;
  }
  GetView().SetNeedsRender();
}

void CPictureWidget::OnAnimationEnd() {
  // A full turn takes 360 / 24 = 15 cycles; from 336 degrees the next step gives 360, which wraps
  // to 0.
  angle_ = (angle_ + kDegreesPerCycle) % kFullTurn;
  frame_ = (frame_ + 1) % frames_.size();
  GetView().SetNeedsRender();
  // Counted before the call, so the first cycle reports 1.
  ++ticks_;
  if (const auto callback = on_tick_) callback(ticks_);  // A copy: it may take itself off.
}

Picture CPictureWidget::CurrentPicture() const {
  if (picture_) return picture_;
  return still_picture_ ? still_picture_ : frames_[frame_];
}

void CPictureWidget::Paint(CLayer& layer) {
  CWidgetBase::Paint(layer);
  const SkBitmap* bitmap = LoadImageByReference(CurrentPicture());
  // Without an image only what the base class painted is shown.
  if (!bitmap) return;

  const SkRect bounds = ToSkRect(Rect::At({}, GetView().GetSize()));
  SkCanvas& canvas = layer.canvas();
  // Undoes the rotation on return, so that it does not carry over to whatever is drawn on this
  // canvas next.
  const SkAutoCanvasRestore restore(&canvas, true);
  if (picture_) canvas.concat(RotationWithin(bounds, angle_));
  SkPaint paint;
  paint.setFilterQuality(kLow_SkFilterQuality);
  canvas.drawBitmapRect(*bitmap, bounds, &paint);
}

}  // namespace ui
