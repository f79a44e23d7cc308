/*
 * Edits a fan curve by moving child views, whose positions in plot pixels are the curve's values.
 * The layout class collects the children into `points_` in the order they are added; the first and
 * last are hidden bounds, and those between are moved by dragging or by arrow keys. Both ways end
 * in OnPointMovedX and OnPointMovedY, which keep the points in order and the curve from falling,
 * and then notify the application. `record_` holds the saved curves until SavePoints copies the
 * points into it, and Paint draws the saved manual curve beneath the live one. Bind the points
 * before calling SetMode or RestorePoints.
 */
#include "ui/widgets/fan_curve.h"

#include <algorithm>

#include "engine/strings/format.h"
#include "engine/strings/hii_strings.h"
#include "strings/fans.h"
#include "ui/core/focus_chain.h"
#include "ui/text/text_label.h"

namespace ui {
namespace {

constexpr Size kDesignPlotSize = {495, 246};
constexpr int kFullScale = 100;
constexpr int kDegreesBetweenPoints = 5;
constexpr int kLineWidth = 2;
constexpr Colour kLiveCurveColour = 0xffff0000;

constexpr Rect kTipFromPointer = {0, 32, 140, 25};
// The 57 is the tip's distance below the pointer, 32, plus its height, 25.
constexpr Point kRoomForTip = {115, 57};

// Adds half a unit before dividing, so that non-negative values round to the nearest. 50 degrees
// on a plot 495 wide give (49500 + 100) / 200 = 248, and 248 converts back to 50.
int Rescale(int value, int from, int to) { return (2 * value * to + from) / (2 * from); }
int TemperatureOf(const CView& point) { return TemperatureAtX(point.GetX()); }

// Compares the right edge of one point with the left edge of the other in whole degrees, so points
// less than a degree apart may count as touching.
bool IsClearlyLeftOf(const CView& left, const CView& right) {
  return TemperatureAtX(FrameOf(left).right()) < TemperatureOf(right);
}

void ShowFanPointTip(const CView& point) {
  const Point pointer = GetPointerDispatcher().GetPosition();
  CToolTip& tip = GetUiScreen().GetToolTip();
  // A tip left where it last fitted would go on telling the values of that earlier place.
  if (!GetUiScreen().GetContentView().GetBounds().Contains(pointer + kRoomForTip)) {
    tip.GetView().SetVisible(false);
    return;
  }
  tip.GetView().SetFrame(kTipFromPointer.Moved(pointer));
  tip.SetText(engine::FormatText(engine::OwnString(STR_FAN_POINT_TIP), TemperatureOf(point),
                                 DutyPercentAtY(point.GetY())));
  tip.GetView().SetVisible(true);
}

}  // namespace

Size FanPlotSize() { return {ScaleX(kDesignPlotSize.width), ScaleY(kDesignPlotSize.height)}; }
int TemperatureAtX(int x) { return Rescale(x, FanPlotSize().width, kFullScale); }
// y grows downwards, so the distance from the bottom is what counts: on a plot 246 high, y = 246
// is 0 per cent and y = 0 is 100.
int DutyPercentAtY(int y) { return Rescale(FanPlotSize().height - y, FanPlotSize().height, kFullScale); }

// Makes points of the first five children.
class CFanCurveContainer::CFanCurveLayout : public CChildLayout {
 public:
  explicit CFanCurveLayout(CFanCurveContainer& editor) : editor_(editor) {}

  void OnChildChanged(CView&) override {}
  // Without this, `points_` would keep a pointer to a view that is no longer a child.
  void OnChildRemoved(CView&, CView& child) override { std::erase(editor_.points_, &child); }

  // Each child starts hidden, and SetMode later shows the inner points. A child that is no widget,
  // or comes after the fifth, stays out of `points_` and so is not shown by it.
  void OnChildAdded(CView&, CView& child) override {
    child.SetVisible(false);
    CWidgetBase* widget = WidgetOf(&child);
    if (!widget || editor_.points_.size() == FAN_CURVE::kPoints) return;
    widget->SetGrip(Grip::kDrag);
    child.SetExcludedFromAutoSize(true);
    // Fires for moves made by code as well as by the pointer; OnPointMoved tells them apart.
    child.AddChangeCallback(kChangeX | kChangeY, [this, &child] { editor_.OnPointMoved(child); });
    editor_.points_.push_back(&child);
  }

 private:
  CFanCurveContainer& editor_;
};

CFanCurveContainer::CFanCurveContainer(CView& parent)
    : CWidgetBase(parent), area_(GetLabelView().AddChild()) {
  StretchOverLabelView(area_);
  area_.SetLayoutOwner(std::make_unique<CFanCurveLayout>(*this));
  plot_.line_width = kLineWidth;
}

void CFanCurveContainer::ApplyProperties(const PropertyList& properties) {
  CWidgetBase::ApplyProperties(properties);
  plot_.ReadOffset(properties);
  if (const auto record = properties.Get<const FAN_PROFILE_RECORD*>(WIDGET_PROP_FAN_PROFILE)) {
    SetRecord(**record);
    // SetRecord takes only the curves, so the flag and the variant being edited are loaded here.
    // The points stay where they are until RestorePoints.
    fan_off_ = record_.fan_off;
    variant_ = record_.variant;
  }
}

void CFanCurveContainer::SetRecord(const FAN_PROFILE_RECORD& record) {
  record_ = record;
  GetView().SetNeedsRender();
}

void CFanCurveContainer::SetMode(FanProfileKind mode) {
  mode_ = mode;
  for (CView* point : points_) {
    point->SetVisible(mode == FanProfileKind::kManual && point != points_.front() && point != points_.back());
  }
  GetView().SetNeedsRender();
}

void CFanCurveContainer::SetFanOff(bool fan_off) {
  fan_off_ = fan_off;
  GetView().SetNeedsRender();
}

FAN_CURVE CFanCurveContainer::GetPoints() const {
  // Starting from the saved curve gives a value to entries that have no point bound yet.
  FAN_CURVE curve = record_.ManualCurve();
  for (size_t i = 0; i < points_.size(); ++i) {
    curve.temperatures[i] = points_[i]->GetX();
    curve.duties[i] = points_[i]->GetY();
  }
  return curve;
}

void CFanCurveContainer::SavePoints() {
  // The manual curve is written in whatever mode the editor is, but only a save in manual mode
  // clears the changed mark.
  record_.ManualCurve() = GetPoints();
  record_.fan_off = fan_off_;
  record_.variant = variant_;
  if (mode_ == FanProfileKind::kManual) changed_ = false;
  GetView().SetNeedsRender();
}

void CFanCurveContainer::RestorePoints() {
  if (mode_ != FanProfileKind::kManual) return;
  const FAN_CURVE& saved = record_.ManualCurve();
  for (size_t i = 0; i < points_.size(); ++i)
    points_[i]->SetPosition({saved.temperatures[i], saved.duties[i]});
  // Writes the same positions back, which clears the changed mark. It also overwrites the record's
  // fan-off flag and variant with the editor's current ones.
  SavePoints();
}

void CFanCurveContainer::OnEvent(WIDGET_EVENT event) {
  const size_t index =
      std::ranges::find(points_, GetFocusChain().Navigate(CFocusChain::Step::kFocused)) - points_.begin();
  // With five points, only 1, 2 and 3 get past this. If no point has the focus, the search yields
  // the size and the event goes up too.
  if (index == 0 || index + 1 >= points_.size()) return PassUp(event);
  switch (event) {
    case WIDGET_EVENT_NAV_LEFT:
      return StepPoint(index, -1, 0);
    case WIDGET_EVENT_NAV_RIGHT:
      return StepPoint(index, 1, 0);
    case WIDGET_EVENT_NAV_UP:
      return StepPoint(index, 0, 1);
    case WIDGET_EVENT_NAV_DOWN:
      return StepPoint(index, 0, -1);
    case WIDGET_EVENT_NAV_NEXT:
      // Moves from 1 to 2 and from 2 to 3; from 3 the focus leaves the editor, as the next point
      // is a hidden end.
      return index + 2 < points_.size() ? GetFocusChain().SetFocus(points_[index + 1]) : PassUp(event);
    case WIDGET_EVENT_FOCUS_IN:
      LastFocusedView() = &GetView();  // No point is remembered, so that Tab starts at the first.
      [[fallthrough]];
    default:
      return PassUp(event);
  }
}

void CFanCurveContainer::StepPoint(size_t index, int degrees, int percent) {
  CView& point = *points_[index];
  const Size plot = FanPlotSize();
  // Steps in whole degrees and per cent, not pixels: on a plot 495 wide, x = 248 is 50 degrees,
  // and a step right puts it at 252. The change callback only redraws a point that is not being
  // dragged, so the rules are applied explicitly below.
  point.SetPosition({Rescale(TemperatureOf(point) + degrees, kFullScale, plot.width),
                     plot.height - Rescale(DutyPercentAtY(point.GetY()) + percent, kFullScale, plot.height)});
  OnPointMovedX(index);
  OnPointMovedY(index);
  changed_ = true;
  Notify(Gate::kUserData, {WIDGET_NOTIFY_ACTIVATE});
}

void CFanCurveContainer::OnPointMoved(CView& point) {
  GetView().SetNeedsRender();
  // The rules run once for each move: between two close neighbours they would push the point to and fro.
  if (!WidgetOf(&point)->IsBeingDragged() || point.GetPosition() == dragged_to_) return;

  const size_t index = std::ranges::find(points_, &point) - points_.begin();
  if (mode_ != FanProfileKind::kManual || index == 0 || index + 1 >= points_.size()) return;
  OnPointMovedX(index);
  OnPointMovedY(index);
  dragged_to_ = point.GetPosition();
  ShowFanPointTip(point);
}

// A point may reach a hidden end point, but keeps its distance from a visible neighbour.
void CFanCurveContainer::OnPointMovedX(size_t index) {
  CView& point = *points_[index];
  const CView& left = *points_[index - 1];
  const CView& right = *points_[index + 1];
  const bool left_is_end = &left == points_.front();
  const bool right_is_end = &right == points_.back();

  int temperature;
  // A visible neighbour pushes the point 5 degrees away: with the left one at 40, a point dropped
  // on it goes to 45. The left side is tested first, and only one side corrects a move.
  if (left_is_end ? point.GetX() < left.GetX() : !IsClearlyLeftOf(left, point)) {
    temperature = TemperatureOf(left) + (left_is_end ? 0 : kDegreesBetweenPoints);
  } else if (right_is_end ? point.GetX() > right.GetX() : !IsClearlyLeftOf(point, right)) {
    temperature = TemperatureOf(right) - (right_is_end ? 0 : kDegreesBetweenPoints);
  } else {
    // A point that breaks no rule keeps its exact pixel instead of snapping to a degree.
    return;
  }
  MoveAlong(Axis::kHorizontal, point, Rescale(temperature, kFullScale, FanPlotSize().width));
}

// The end points bound it, and it takes along the inner points that would otherwise make the curve fall.
void CFanCurveContainer::OnPointMovedY(size_t index) {
  CView& point = *points_[index];
  int y = Range{0, area_.GetHeight() - point.GetHeight()}.Clamp(point.GetY());
  // The first point has the lowest duty and so the largest y. With the ends at 240 and 20, a y of
  // 10 becomes 20.
  y = std::max(std::min(y, points_.front()->GetY()), points_.back()->GetY());
  MoveAlong(Axis::kVertical, point, y);
  // Moving the middle of 240, 200, 150, 100, 20 to 210 takes the 200 along to 210. Each loop stops
  // at the first point that already fits, and short of the end point.
  for (size_t i = index - 1; i > 0 && points_[i]->GetY() < y; --i) points_[i]->SetY(y);
  for (size_t i = index + 1; i + 1 < points_.size() && points_[i]->GetY() > y; ++i) points_[i]->SetY(y);
}

void CFanCurveContainer::OnPointerUp(const PointerEvent&) {
  // `dragged_to_` is set only once a drag has moved an inner point, so a mere click notifies
  // nobody. Emptying it also lets the next drag start afresh.
  if (!std::exchange(dragged_to_, std::nullopt)) return;
  GetUiScreen().GetToolTip().GetView().SetVisible(false);
  changed_ = true;
  Notify(Gate::kUserData, {WIDGET_NOTIFY_ACTIVATE});
}

void CFanCurveContainer::Paint(CLayer& layer) {
  CWidgetBase::Paint(layer);
  const FAN_CURVE* curve = record_.CurveOf(mode_);
  if (points_.empty() || !curve) return;

  const Size size = GetView().GetSize();
  if (mode_ != FanProfileKind::kManual) return plot_.Draw(layer.canvas(), size, *curve, kCyan);
  // The saved curve goes first so that the live one covers it where they coincide.
  plot_.Draw(layer.canvas(), size, WithoutFirstPoint(*curve), kLightGrey, fan_off_);
  plot_.Draw(layer.canvas(), size, WithoutFirstPoint(GetPoints()), kLiveCurveColour, fan_off_);
}

}  // namespace ui
