/*
 * Turns a value into a percentage of the full scale and that into the width of a bar inside a
 * one-pixel border. SetValue sets the width and OnHeightChanged the height.
 */
#include "ui/widgets/progress_bar.h"

namespace ui {
namespace {

constexpr int kBorder = 1;
constexpr uint64_t kHundredPercent = 100;

}  // namespace

CProgressWidget::CProgressWidget(CView& parent) : CWidgetBase(parent), bar_(GetLabelView().AddChild()) {
  GetView().SetBackgroundColor(kWhite);
  bar_.SetPosition({kBorder, kBorder});
}

void CProgressWidget::ApplyProperties(const PropertyList& properties) {
  CWidgetBase::ApplyProperties(properties);
  if (back_colours_[Look::kNormal]) bar_.SetBackgroundColor(back_colours_[Look::kNormal]);
}

void CProgressWidget::SetValue(WidgetValue value) {
  CWidgetBase::SetValue(std::move(value));
  if (!value_) return;
  const uint64_t done = static_cast<uint32_t>(value_.number());
  // A full scale of 0 falls back to 100, which also avoids dividing by zero. A value of 30 on a
  // scale of 40 gives 3000 / 40 = 75.
  const uint64_t percent = done * kHundredPercent / (full_scale_ ? full_scale_ : kHundredPercent);
  const uint64_t room = std::max(GetView().GetWidth() - 2 * kBorder, 0);
  // Values beyond the full scale stop at a full bar. In a view 202 wide the room is 200, so 75
  // percent gives 150.
  bar_.SetWidth(static_cast<int>(room * std::min(percent, kHundredPercent) / kHundredPercent));
  bar_.SetBackgroundColor(kOrange);
}

void CProgressWidget::SetState(WidgetState state) {
  CWidgetBase::SetState(state);
  if (state == WidgetState::kDisabled) ShowBackColour(bar_, Look::kDisabled);
}

void CProgressWidget::OnHeightChanged() {
  CWidgetBase::OnHeightChanged();
  bar_.SetHeight(GetLabelView().GetHeight() - 2 * kBorder);
}

}  // namespace ui
