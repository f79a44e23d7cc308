#include "ui/widgets/switch.h"

#include "engine/strings/hii_strings.h"
#include "strings/widgets.h"
#include "ui/text/text_label.h"

namespace ui {
namespace {

constexpr int kCaptionFontSize = 14;

CTextLabel* AddCaption(CView& track) {
  CTextLabel& caption = track.Add<CTextLabel>();
  caption.EditStyle() = {
      .font_size = ScaleY(kCaptionFontSize), .horizontal_alignment = Align::kCentre, .multi_line = false};
  caption.GetView().SetForegroundColor(kCyan);
  return &caption;
}

}  // namespace

CSwitchWidget::CSwitchWidget(CView& parent)
    : CActivatableWidget(parent),
      track_(GetLabelView().AddChild()),
      captions_{AddCaption(track_), AddCaption(track_)} {
  StretchOverLabelView(track_);
}

void CSwitchWidget::ApplyProperties(const PropertyList& properties) {
  CActivatableWidget::ApplyProperties(properties);
  properties.Read(WIDGET_PROP_CAPTION_KIND, caption_kind_);
  properties.Read(WIDGET_PROP_ON_CAPTION, on_caption_);
  properties.Read(WIDGET_PROP_OFF_CAPTION, off_caption_);
  properties.Read(WIDGET_PROP_SWITCH_ON_IMAGE, on_pictures_);
  properties.Read(WIDGET_PROP_SWITCH_OFF_IMAGE, off_pictures_);
  for (CTextLabel* caption : captions_) caption->GetView().SetVisible(caption_kind_ != CaptionKind::kNone);
  NameCaptions(CaptionCase::kTitle);
  UpdateColours();
}

void CSwitchWidget::SetValue(WidgetValue value) {
  CActivatableWidget::SetValue(std::move(value));
  NameCaptions(CaptionCase::kUpper);
  UpdateColours();
}

// The captions keep the case of the first texts that they are given, but are read anew each time, so that
// they follow a change of language.
void CSwitchWidget::NameCaptions(CaptionCase wanted) {
  if (caption_kind_ == CaptionKind::kNone) return;
  if (!caption_case_) caption_case_ = wanted;
  if (!on_caption_.empty()) {
    captions_[0]->SetText(on_caption_);
    captions_[1]->SetText(off_caption_);
    return;
  }
  const bool upper = caption_case_ == CaptionCase::kUpper;
  captions_[0]->SetText(engine::OwnString(upper ? STR_SWITCH_ON_UPPER : STR_SWITCH_ON));
  captions_[1]->SetText(engine::OwnString(upper ? STR_SWITCH_OFF_UPPER : STR_SWITCH_OFF));
}

// A look without a pair of pictures borrows those of a plainer one, so that the value always shows.
Picture CSwitchWidget::TrackPicture(Look look) const {
  for (const Look candidate : {look, look == Look::kHoveredFocused ? Look::kFocused : Look::kNormal}) {
    if (on_pictures_[candidate] && off_pictures_[candidate]) {
      return (IsOn() ? on_pictures_ : off_pictures_)[candidate];
    }
  }
  return (IsOn() && on_pictures_[Look::kNormal] ? on_pictures_ : off_pictures_)[Look::kNormal];
}

void CSwitchWidget::UpdateColours() {
  const Look look = IsGreyed() ? Look::kDisabled : CurrentLook();
  ShowPicture(track_, TrackPicture(look));
  for (CTextLabel* caption : captions_) ShowTextColour(caption->GetView(), look);
}

// Only the half of the other value answers.
void CSwitchWidget::OnClick(const PointerEvent& event) {
  const int middle = GetView().GetWidth() / 2;
  if (IsActive() && (IsOn() ? event.at.x > middle : event.at.x < middle)) Activate();
}

void CSwitchWidget::OnWidthChanged() {
  CActivatableWidget::OnWidthChanged();
  PlaceCaptions();
}

void CSwitchWidget::OnHeightChanged() {
  CActivatableWidget::OnHeightChanged();
  PlaceCaptions();
}

void CSwitchWidget::PlaceCaptions() {
  const Rect half = {0, 0, track_.GetWidth() / 2, track_.GetHeight()};
  captions_[0]->GetView().SetFrame(half);
  captions_[1]->GetView().SetFrame(half.Moved({half.width, 0}));
}

}  // namespace ui
