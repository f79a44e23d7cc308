#include "ui/widgets/state_picture.h"

#include "ui/text/text_label.h"

namespace ui {
namespace {

constexpr int kCaptionFontSize = 9;
constexpr int kCaptionRightPadding = 3;

// What a toggle's pictures by look stand for.
constexpr Look kUnselected = Look::kNormal;
constexpr Look kSelected = Look::kHovered;
constexpr Look kUnselectedHighlighted = Look::kFocused;
constexpr Look kSelectedHighlighted = Look::kHoveredFocused;

}  // namespace

void PictureStack::Show(Picture picture, Picture over) {
  ShowPicture(base, picture);
  if (!ShowPicture(overlay, over)) overlay.SetImageShown(false);
}

CStatePictureWidget::CStatePictureWidget(CView& parent) : CReactiveWidget(parent), stack_(GetLabelView()) {
  StretchOverLabelView(stack_.base);
  StretchOverLabelView(stack_.overlay);
}

void CStatePictureWidget::ApplyProperties(const PropertyList& properties) {
  CReactiveWidget::ApplyProperties(properties);
  UpdateColours();
}

void CStatePictureWidget::UpdateColours() {
  if (GetState() == WidgetState::kDisabled && pictures_[Look::kDisabled]) {
    return stack_.Show(pictures_[Look::kDisabled]);
  }
  stack_.Show(pictures_[Look::kNormal], hovered_ && IsActive() ? pictures_[Look::kHovered] : Picture());
}

CCentredLabelWidget::CCentredLabelWidget(CView& parent)
    : CStatePictureWidget(parent), label_(GetLabelView().Add<CTextLabel>()) {
  label_.GetView().SetAutoSize(true);
  label_.GetView().SetForegroundColor(kWhite);
}

void CCentredLabelWidget::ApplyProperties(const PropertyList& properties) {
  CStatePictureWidget::ApplyProperties(properties);
  properties.Read(WIDGET_PROP_LABEL_POS_X, label_position_.x);
  properties.Read(WIDGET_PROP_LABEL_POS_Y, label_position_.y);
  label_.GetView().SetBackgroundColor(back_colours_[Look::kNormal]);
  label_.EditStyle().font_size = font_size_ ? font_size_ : ScaleY(kCaptionFontSize);
}

void CCentredLabelWidget::SetValue(WidgetValue value) {
  CStatePictureWidget::SetValue(std::move(value));
  if (value_.is_text()) label_.SetText(value_.text());

  CView& text = label_.GetView();
  const Size room = GetLabelView().GetSize();
  const Point centred = {(room.width - kCaptionRightPadding) / 2 - text.GetWidth() / 2,
                         room.height / 2 - text.GetHeight() / 2};
  text.SetPosition(label_position_ == kCentred ? centred : label_position_);
}

CStateToggleWidget::CStateToggleWidget(CView& parent) : CActivatableWidget(parent), stack_(GetLabelView()) {
  StretchOverLabelView(stack_.base);
  StretchOverLabelView(stack_.overlay);
}

void CStateToggleWidget::ApplyProperties(const PropertyList& properties) {
  CActivatableWidget::ApplyProperties(properties);
  UpdateColours();
}

void CStateToggleWidget::SetSelected(bool selected) {
  selected_ = selected;
  UpdateColours();
}

void CStateToggleWidget::UpdateColours() {
  switch (IsGreyed() ? Look::kDisabled : CurrentLook()) {
    case Look::kHovered:
    case Look::kHoveredFocused:
      if (!pictures_[kSelected]) return;
      return stack_.Show(pictures_[selected_ ? kSelectedHighlighted : kUnselectedHighlighted]);
    case Look::kFocused:
      if (!selected_) return stack_.Show(pictures_[kUnselectedHighlighted]);
      return stack_.Show(pictures_[kSelected], pictures_[kUnselectedHighlighted]);
    case Look::kNormal:
    case Look::kDisabled:
      return stack_.Show(pictures_[selected_ ? kSelected : kUnselected]);
  }
}

}  // namespace ui
