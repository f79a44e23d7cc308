// A picture that is replaced by sliding the next one in while it fades.
#pragma once

#include "ui/widgets/reactive_widget.h"

namespace ui {

// A click sends WIDGET_NOTIFY_ACTIVATE, even if it cannot have the focus.
class CStateImageWidget : public CReactiveWidget {
 public:
  explicit CStateImageWidget(CView& parent);

  // Makes `next` the normal picture. A transition that is still running jumps to its end first.
  void StartTransition(Picture next);

  void ApplyProperties(const PropertyList& properties) override;
  CView* GetContentView() override { return &GetView(); }
  void UpdateColours() override { ShowPicture(front_, pictures_[Look::kNormal]); }
  void OnClick(const PointerEvent& event) override;

 private:
  void OnTransitionStep(double progress);

  CView& front_;
  CView& previous_;
  CAnimation transition_;
};

}  // namespace ui
