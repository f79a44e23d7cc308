#include "ui/widgets/dial_gauge.h"

#include "SkCanvas.h"
#include "ui/core/skia_geometry.h"
#include "ui/text/fonts.h"
#include "ui/text/text_label.h"

namespace ui {
namespace {

constexpr int kFullScale = 900;
constexpr int kFullTurn = 360;
constexpr int kZeroAngle = 90;  // Angles count clockwise from three o'clock.
constexpr Point kNeedlePivot = {100, 100};
constexpr int kTextPositionPercent = 57;

struct Tick {
  int step;  // in degrees
  int width;
  int length;
  Colour colour;
};
constexpr Tick kMinorTick = {6, 2, 5, kCharcoal};
constexpr Tick kMajorTick = {30, 3, 8, 0xffd06515};
constexpr float kScaleInset = 0.1f;  // of the height
constexpr int kNumberSize = 10;
constexpr int kNumberBelowTick = 20;

void DrawTick(SkCanvas& canvas, SkPoint top, const Tick& tick) {
  SkPaint paint;
  paint.setAntiAlias(true);
  paint.setColor(tick.colour);
  paint.setStrokeWidth(tick.width);
  canvas.drawLine(top.x(), top.y(), top.x(), top.y() + tick.length, paint);
}

void DrawNumber(SkCanvas& canvas, SkPoint tick_top, int number) {
  const std::u16string digits = IntegerToDecimalText(number);
  const std::u32string text(digits.begin(), digits.end());
  SkPaint paint = MakeTextPaint(std::nullopt, kNumberSize);
  paint.setColor(kCharcoal);
  paint.setTextAlign(SkPaint::kCenter_Align);
  canvas.drawText(text.data(), text.size() * sizeof(char32_t), tick_top.x(),
                  tick_top.y() + kMajorTick.length + kNumberBelowTick, paint);
}

}  // namespace

CDialGaugeWidget::CDialGaugeWidget(CView& parent)
    : CWidgetBase(parent),
      needles_{&GetLabelView().AddChild(), &GetLabelView().AddChild()},
      label_(GetLabelView().Add<CTextLabel>()) {
  for (CView* needle : needles_) {
    StretchOverLabelView(*needle);
    needle->SetRotationPivot(kNeedlePivot);
  }
  label_.GetView().SetForegroundColor(kCharcoal);
  label_.GetView().SetAutoSize(true);
  label_.SetText(u"0");
}

void CDialGaugeWidget::ApplyProperties(const PropertyList& properties) {
  CWidgetBase::ApplyProperties(properties);
  const auto show = [&](CView& view, WIDGET_PROPERTY_ID id) {
    ShowPicture(view, properties.Get<Picture>(id).value_or(Picture()));
  };
  show(GetView(), WIDGET_PROP_DIAL_FACE);
  show(*needles_[0], WIDGET_PROP_DIAL_NEEDLE);
  show(*needles_[1], WIDGET_PROP_DIAL_SECOND_NEEDLE);
  properties.Read(WIDGET_PROP_START_ANGLE, start_angle_);
  properties.Read(WIDGET_PROP_END_ANGLE, end_angle_);
  GetView().SetNeedsRender();
}

void CDialGaugeWidget::SetValue(WidgetValue value) {
  CWidgetBase::SetValue(std::move(value));
  const double share = static_cast<uint16_t>(value_.number()) / double{kFullScale};
  for (CView* needle : needles_) {
    needle->SetRotation(Tween(start_angle_ + kZeroAngle, end_angle_ + kZeroAngle, share));
  }
  const NumberRange* range = IsSignedKind(GetValueKind()) ? GetModel<NumberRange>() : nullptr;
  const DisplayBase base = range ? range->base : DisplayBase::kSignedDecimal;
  if (const auto text = ValueToText(value_, GetValueKind(), base)) label_.SetText(*text);
}

void CDialGaugeWidget::OnWidthChanged() {
  CWidgetBase::OnWidthChanged();
  PlaceText();
}

void CDialGaugeWidget::OnHeightChanged() {
  CWidgetBase::OnHeightChanged();
  PlaceText();
}

void CDialGaugeWidget::PlaceText() {
  const Size room = GetLabelView().GetSize();
  label_.GetView().SetPosition(
      {room.width * kTextPositionPercent / 100, room.height * kTextPositionPercent / 100});
}

void CDialGaugeWidget::Paint(CLayer& layer) {
  const int sweep = end_angle_ - start_angle_;
  if (sweep < 0) return;
  const SkRect bounds = SkRect::MakeIWH(GetView().GetWidth(), GetView().GetHeight());
  const SkPoint top = {bounds.centerX(), bounds.height() * kScaleInset};

  SkCanvas& canvas = layer.canvas();
  for (int angle = 0; angle <= sweep; angle += kMinorTick.step) {
    const SkAutoCanvasRestore restore(&canvas, true);
    canvas.concat(RotationWithin(bounds, kZeroAngle + start_angle_ + angle));
    const bool major = angle % kMajorTick.step == 0;
    DrawTick(canvas, top, major ? kMajorTick : kMinorTick);
    // On a full circle the last number would cover the first.
    const bool covers_first = angle == kFullTurn && sweep == kFullTurn;
    if (major && !covers_first) DrawNumber(canvas, top, sweep ? kFullScale * angle / sweep : 0);
  }
}

}  // namespace ui
