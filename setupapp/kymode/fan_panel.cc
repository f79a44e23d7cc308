#include "setupapp/kymode/fan_panel.h"

#include "pictures/ky_mode.h"
#include "pictures/widgets.h"
#include "setupapp/advanced/bars.h"
#include "setupapp/fans/curve_graph.h"
#include "setupapp/fans/fan_profiles.h"
#include "setupapp/fans/fan_tuning_page.h"
#include "setupapp/kymode/section.h"
#include "setupapp/nodes/refresh.h"
#include "setupapp/session/session_state.h"
#include "strings/fans.h"
#include "strings/ky_mode.h"
#include "ui/core/screen.h"
#include "ui/widgets/fan_profile.h"
#include "ui/widgets/picture_widget.h"

namespace setupapp {
namespace {

using namespace ui;
using namespace ui::style;

struct KY_FAN_ROW {
  Fan fan;
  EFI_STRING_ID name;
  bool moves_water = false;
};

// The headers that this board has.
constexpr KY_FAN_ROW kRows[] = {
    {Fan::kCpu, STR_KY_CPU_FAN},
    {Fan::kChassis1, STR_KY_CHASSIS_FAN_1},
    {Fan::kChassis2, STR_KY_CHASSIS_FAN_2},
    {Fan::kChassis3, STR_KY_CHASSIS_FAN_3},
    {Fan::kAioPump, STR_KY_AIO_PUMP, true},
    {Fan::kHighCurrent, STR_KY_HIGH_CURRENT_FAN},
    {Fan::kOptionalCpu, STR_KY_OPTIONAL_CPU_FAN},
    {Fan::kExtension1, STR_KY_EXTENSION_FAN_1},
    {Fan::kExtension2, STR_KY_EXTENSION_FAN_2},
    {Fan::kExtension3, STR_KY_EXTENSION_FAN_3},
    {Fan::kWaterPump, STR_KY_WATER_PUMP, true},
    {Fan::kFlowRate, STR_KY_FLOW_RATE, true},
};
constexpr size_t kRowCount = std::size(kRows);

constexpr Rect kGraphFrame = {371, 29, 270, 169};
constexpr Rect kPlot = {17, 13, 236, 143};  // within the graph

struct FanPanel {
  struct Row {
    int32_t speed = 0;
    WeakNode icon, value;
  };
  std::array<Row, kRowCount> rows;
  size_t next_row = 0;
  WeakNode graph;
};

FanPanel& State() { return SessionState<FanPanel>(); }

std::u16string ReadRow(size_t row) {
  FanReading reading = ReadFan(kRows[row].fan);
  State().rows[row].speed = reading.speed;
  return std::move(reading.text);
}

std::vector<Node> BuildKyFanRows() {
  constexpr int kColumns = 3;
  constexpr Size kCell = {118, 50};
  constexpr int kIconSize = 28, kTextX = 34, kTextWidth = kCell.width - kTextX;

  std::vector<Node> nodes;
  for (int row = 0; row < int{kRowCount}; ++row) {
    const int x = kSectionIndent + row % kColumns * kCell.width;
    const int y = 44 + row / kColumns * kCell.height;
    nodes.push_back(
        Node(NODE_TYPE_PICTURE, {Frame(x, y + 2, kIconSize, kIconSize)}).Into(State().rows[row].icon));
    nodes.push_back(Caption(kRows[row].name, x + kTextX, y, kTextWidth).Styled({FontSize(12)}));
    nodes.push_back(
        Line([row] { return ReadRow(row); }, x + kTextX, y + 15, kTextWidth).Into(State().rows[row].value));
  }
  return nodes;
}

}  // namespace

// clang-format off
Node BuildFanPanel() {
  const auto graph_frame = Frame(kGraphFrame.x, kGraphFrame.y, kGraphFrame.width, kGraphFrame.height);
  return Section(STR_KY_FAN_PROFILE, {0, 437, 726, 246}).Holding(BuildKyFanRows()).Holding({
      Caption(STR_KY_CPU_FAN_CURVE, kGraphFrame.x, 9, kGraphFrame.width),
      Panel({graph_frame, Image(pictures::kSmallCurveGrid)}),
      Node(NODE_TYPE_FAN_PROFILE, {graph_frame, Graph(GraphForm::kProfile, 100), GraphOffset(kPlot.x, kPlot.y)})
          .Into(State().graph),
      Button(STR_KY_FAN_CONTROL, ShowFanTuningPage, {Frame(kGraphFrame.x, 206, kGraphFrame.width, 30)})
          .OnHover(HintAtPointer(STR_FAN_CONTROL_HINT)),
  }).Holding(AxisLabels(kPlot.Moved({kGraphFrame.x, kGraphFrame.y}), 2, 10));
}
// clang-format on

void RefreshKyFanRow() {
  FanPanel& state = State();
  UpdateNodes(*state.rows[state.next_row].value);
  state.next_row = (state.next_row + 1) % kRowCount;
  if (state.next_row == 0) UpdateKyFanIcons(true);
}

void UpdateKyFanIcons(bool animate) {
  using enum CPictureWidget::AnimationKind;
  constexpr int32_t kFastSpeed = 1000;
  for (size_t row = 0; row < kRowCount; ++row) {
    auto* icon = State().rows[row].icon->widget<CPictureWidget>();
    if (!icon) return;
    const int32_t speed = State().rows[row].speed;
    const bool turns = !kRows[row].moves_water && speed != 0;
    icon->SetStillPicture(turns ? Picture{} : kRows[row].moves_water ? pictures::kPump : pictures::kStillFan);
    icon->SetAnimationKind(speed < kFastSpeed ? kSlowFan : kFastFan);
    icon->PlayAnimation(turns && animate);
  }
}

void UpdateKyModeFanCurve() {
  if (auto* graph = State().graph->widget<CFanProfileWidget>())
    graph->SetRecord(ScaledToPlot(CurrentFanProfile(Fan::kCpu), {ScaleX(kPlot.width), ScaleY(kPlot.height)}));
}

}  // namespace setupapp
