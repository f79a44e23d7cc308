/*
 * Changes its picture with a transition: the new one slides in from the right while the old one
 * fades out. StartTransition sets up both views, and each animation step moves them together.
 */
#include "ui/widgets/state_image.h"

namespace ui {
namespace {

constexpr uint32_t kTransitionMilliseconds = 400;

}  // namespace

CStateImageWidget::CStateImageWidget(CView& parent)
    : CReactiveWidget(parent),
      front_(GetLabelView().AddChild()),
      previous_(GetLabelView().AddChild()),
      transition_(GetView(), {.duration_ms = kTransitionMilliseconds,
                              .on_step = [this](double progress) { OnTransitionStep(progress); },
                              .on_end = [this] { previous_.SetVisible(false); }}) {
  StretchOverLabelView(front_);
  StretchOverLabelView(previous_);
  previous_.SetVisible(false);
}

void CStateImageWidget::ApplyProperties(const PropertyList& properties) {
  CReactiveWidget::ApplyProperties(properties);
  UpdateColours();
}

void CStateImageWidget::StartTransition(Picture next) {
  // The exchange stores the new picture and hands the old one to previous_, so it must come before
  // UpdateColours.
  previous_.SetVisible(ShowPicture(previous_, std::exchange(pictures_[Look::kNormal], next)));
  UpdateColours();
  // Puts both views at their starting point at once, without waiting for the animation's first
  // step.
  OnTransitionStep(0);
  transition_.Start();
}

void CStateImageWidget::OnTransitionStep(double progress) {
  // In a view 300 wide, x runs from 300, just outside, down to 0.
  front_.SetX(Tween(front_.GetWidth(), 0, progress));
  previous_.SetAlpha(kOpaque - Tween(0, kOpaque, progress));
}

void CStateImageWidget::OnClick(const PointerEvent&) {
  if (IsActive()) Notify(Gate::kUserData, {WIDGET_NOTIFY_ACTIVATE});
}

}  // namespace ui
