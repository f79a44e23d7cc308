/*
 * Paints either a scrolling history of samples or the curve of the record's current profile, as
 * `form_` selects. The properties set the width of the history, its full scale and the colours and
 * offset of the curve; AppendSample and SetRecord then change the data and ask for a redraw.
 */
#include "ui/widgets/fan_profile.h"

#include "SkCanvas.h"
#include "SkPath.h"
#include "pictures/widgets.h"
#include "ui/images/image_cache.h"

namespace ui {
namespace {

constexpr Colour kHistoryColour = WithAlpha(kWhite, 0x77);

}  // namespace

void CFanProfileWidget::ApplyProperties(const PropertyList& properties) {
  CWidgetBase::ApplyProperties(properties);
  // One zero for each pixel of width; giving the width again starts the history over.
  if (const auto width = properties.Get(WIDGET_PROP_WIDTH)) samples_.assign(std::max(*width, 0), 0);
  if (const auto record = properties.Get<const FAN_PROFILE_RECORD*>(WIDGET_PROP_FAN_PROFILE))
    SetRecord(**record);
  properties.Read(WIDGET_PROP_GRAPH_FORM, form_);
  properties.Read(WIDGET_PROP_GRAPH_FULL_SCALE, full_scale_);
  properties.Read(WIDGET_PROP_CURVE_COLOUR, curve_colour_);
  plot_.ReadOffset(properties);
  GetView().SetImageShown(true);
}

void CFanProfileWidget::AppendSample(uint16_t sample) {
  // Adding one and dropping the oldest keeps the length fixed. Without a width the list is empty
  // and stays so.
  samples_.push_back(sample);
  samples_.erase(samples_.begin());
  GetView().SetNeedsRender();
}

void CFanProfileWidget::SetRecord(const FAN_PROFILE_RECORD& record) {
  record_ = record;
  GetView().SetNeedsRender();
}

void CFanProfileWidget::Paint(CLayer& layer) {
  CWidgetBase::Paint(layer);
  if (form_ == GraphForm::kHistory) {
    // PaintHistory divides by the full scale and reads the last point of the line, so neither may
    // be missing.
    if (full_scale_ > 0 && !samples_.empty()) PaintHistory(layer.canvas());
  } else if (const FAN_CURVE* curve = record_.CurveOf(record_.profile)) {
    const bool manual = record_.profile == FanProfileKind::kManual;
    plot_.Draw(layer.canvas(), GetView().GetSize(), manual ? WithoutFirstPoint(*curve) : *curve,
               curve_colour_);
  }
}

void CFanProfileWidget::PaintHistory(SkCanvas& canvas) const {
  const Size size = GetView().GetSize();
  std::vector<Point> line;
  SkPath area;
  area.moveTo(0, size.height);
  for (const uint16_t sample : samples_) {
    // Multiplies before dividing to keep precision: height 50, sample 30 and full scale 120 give
    // 50 - 12 = 38. The x is the number of points so far.
    line.push_back({static_cast<int>(line.size()), size.height - size.height * sample / full_scale_});
    area.lineTo(line.back().x, line.back().y);
  }
  area.lineTo(line.back().x, size.height);
  area.close();

  if (const SkBitmap* fill = LoadImageByReference(pictures::kGraphFill)) {
    // The clip to the area under the line ends with this block; otherwise it would also cut into
    // the line drawn below.
    const SkAutoCanvasRestore restore(&canvas, true);
    canvas.clipPath(area);
    canvas.drawBitmapRect(*fill, SkRect::MakeIWH(size.width, size.height), nullptr);
  }
  DrawPolyline(canvas, line, kHistoryColour);
}

}  // namespace ui
