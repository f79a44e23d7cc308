#include "ui/widgets/clock.h"

#include "engine/browser/calendar.h"
#include "uefi/system_table.h"
#include "ui/text/text_label.h"
#include "ui/widgets/setup_item.h"

namespace ui {
namespace {

constexpr int kSmallFontSize = 12;
constexpr int kTimeFontSize = 32;
constexpr int kRoomForDescenders = 2;
constexpr Size kSmallTextSize = {70, 15};
constexpr Size kTimeSize = {82, 36};
constexpr Rect kButtonFrame = {152, 0, 18, 18};
// By how much the date and the time lie below the first quarter and the middle of the height.
constexpr int kDateShift = 4;
constexpr int kTimeShift = -2;

CTextLabel& AddClockLabel(CView& parent, int font_size, Size size) {
  CTextLabel& label = parent.Add<CTextLabel>();
  label.EditStyle() = {.font_size = ScaleY(font_size),
                       .horizontal_alignment = Align::kCentre,
                       .multi_line = false,
                       .line_spacing_extra = kRoomForDescenders};
  label.GetView().SetSize({ScaleX(size.width), ScaleY(size.height)});
  label.GetView().SetForegroundColor(kWhite);
  return label;
}

void CentreAt(CView& view, int y) { view.SetY(y - view.GetHeight() / 2); }

}  // namespace

CClockWidget::CClockWidget(CView& parent)
    : CActivatableWidget(parent),
      date_(AddClockLabel(GetLabelView(), kSmallFontSize, kSmallTextSize)),
      time_(AddClockLabel(GetLabelView(), kTimeFontSize, kTimeSize)),
      weekday_(AddClockLabel(GetLabelView(), kSmallFontSize, kSmallTextSize)),
      button_(GetLabelView().Add<CSetupItemWidget>()),
      tick_(GetRepeatTimer().AddCallback(GetView(), 1, [this] { Refresh(); })) {
  SetFocusable(true);
  text_colours_[Look::kNormal] = kWhite;
  time_.GetView().SetX(date_.GetView().GetWidth());
  button_.GetView().SetFrame(
      {ScaleX(kButtonFrame.x), kButtonFrame.y, ScaleX(kButtonFrame.width), ScaleY(kButtonFrame.height)});
  button_.SetUserData(this);
  button_.SetEventCallback([this](UserData*, Notification& event) { OnClockButton(event); });
}

CView* CClockWidget::GetContentView() { return &date_.GetView(); }

void CClockWidget::ApplyProperties(const PropertyList& properties) {
  CActivatableWidget::ApplyProperties(properties);
  button_.Pictures() = icons_;
  button_.UpdateColours();
  for (CTextLabel* label : {&date_, &time_, &weekday_}) {
    if (font_) label->EditStyle().font = *font_;
  }
  const int height = GetView().GetHeight();
  CentreAt(date_.GetView(), height / 4 + ScaleY(kDateShift));
  CentreAt(time_.GetView(), height / 2 + ScaleY(kTimeShift));
  CentreAt(weekday_.GetView(), height / 4 + height / 2);
  Refresh();
  UpdateColours();
}

void CClockWidget::Refresh() {
  EFI_TIME now = {};
  if (EFI_ERROR(gRT->GetTime(&now, nullptr))) return;
  date_.SetText(*ValueToText(now, VALUE_KIND_DATE));
  time_.SetText(TimeToText(now, VALUE_KIND_TIME_HM));
  weekday_.SetText(engine::WeekdayName(now));
}

void CClockWidget::SetState(WidgetState state) {
  CActivatableWidget::SetState(state);
  button_.SetState(state);
}

// The pointer counts for more than the focus, and there is no disabled look.
void CClockWidget::UpdateColours() {
  const Look look = hovered_ ? Look::kHovered : focused_ ? Look::kFocused : Look::kNormal;
  for (CTextLabel* label : {&date_, &time_, &weekday_}) ShowTextColour(label->GetView(), look);
}

void CClockWidget::OnClockButton(const Notification& notification) {
  if (notification.code != WIDGET_NOTIFY_HOVER_IN && notification.code != WIDGET_NOTIFY_HOVER_OUT) Activate();
}

}  // namespace ui
