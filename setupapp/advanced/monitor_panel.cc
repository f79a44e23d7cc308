/*
 * Lays out the monitor panel from a table of values and keeps its readings up to date. Each tick
 * of the panel reads one value into the session's texts, and the labels fetch their text from
 * there by table index. The nodes are updated once the position has gone round the whole table, so
 * the panel changes as a whole rather than value by value.
 */
#include "setupapp/advanced/monitor_panel.h"

#include "pictures/frame.h"
#include "setupapp/boardinfo/board_info.h"
#include "setupapp/nodes/refresh.h"
#include "setupapp/session/session_state.h"
#include "strings/advanced.h"

namespace setupapp {
namespace {

using namespace ui;
using namespace ui::style;

struct MonitorValue {
  EFI_STRING_ID group;
  EFI_STRING_ID label;
  BoardInfo info;
};

// The entries of a group must stay together, since Readings starts a new heading wherever the
// group differs from that of the entry before.
constexpr MonitorValue MONITOR_VALUE_TABLE[] = {
    {STR_MONITOR_CPU, STR_MONITOR_CPU_FREQUENCY, BoardInfo::kCpuFrequency},
    {STR_MONITOR_CPU, STR_MONITOR_CPU_TEMPERATURE, BoardInfo::kCpuTemperature},
    {STR_MONITOR_CPU, STR_MONITOR_BCLK, BoardInfo::kBaseClock},
    {STR_MONITOR_CPU, STR_MONITOR_CORE_VOLTAGE, BoardInfo::kCoreVoltage},
    {STR_MONITOR_CPU, STR_MONITOR_RATIO, BoardInfo::kCpuRatio},
    {STR_MONITOR_MEMORY, STR_MONITOR_MEMORY_FREQUENCY, BoardInfo::kMemorySpeed},
    {STR_MONITOR_MEMORY, STR_MONITOR_MEMORY_VOLTAGE, BoardInfo::kMemoryVoltage},
    {STR_MONITOR_MEMORY, STR_MONITOR_CAPACITY, BoardInfo::kMemorySize},
    {STR_MONITOR_VOLTAGE, STR_MONITOR_12V, BoardInfo::kRail12V},
    {STR_MONITOR_VOLTAGE, STR_MONITOR_5V, BoardInfo::kRail5V},
    {STR_MONITOR_VOLTAGE, STR_MONITOR_3V3, BoardInfo::kRail3V3},
};
constexpr size_t kValueCount = std::size(MONITOR_VALUE_TABLE);

constexpr int kPanelWidth = 180;
constexpr int kMargin = 8;
constexpr int kTextWidth = kPanelWidth - 2 * kMargin;
// Two columns of 86 after the margin of 8 end exactly at the panel's width of 180.
constexpr int kColumnWidth = 86;
constexpr int kTitleHeight = 30;
constexpr int kHeadingHeight = 52;
constexpr int kEntryHeight = 56;

struct MonitorPanel {
  // Stands in the panel until a value has been read and the first round is complete.
  MonitorPanel() { texts.fill(u"N/A"); }

  WeakNode panel;
  std::array<std::u16string, kValueCount> texts;
  size_t position = 0;
};

MonitorPanel& State() { return SessionState<MonitorPanel>(); }

// The sensors are slow, so a tick reads only one.
void RefreshMonitorPanel() {
  MonitorPanel& state = State();
  // A skipped tick leaves the position alone, so the same value is read on the next free one.
  if (IsPointerBusy()) return;
  std::u16string text = GetBoardInfoText(MONITOR_VALUE_TABLE[state.position].info);
  // An empty reading keeps the text from the round before.
  if (!text.empty()) state.texts[state.position] = std::move(text);
  state.position = (state.position + 1) % kValueCount;
  if (state.position == 0) UpdateNodes(*state.panel);
}

// The entries of a group stand in two columns, under a rule and a heading.
std::vector<Node> Readings() {
  std::vector<Node> nodes;
  // Starts at -27, one step above the first group, so that the step of 57 below brings y to 30,
  // just under the title. After the heading the first entries stand at 82.
  int y = kTitleHeight - 1 - kEntryHeight;
  int column = 0;
  for (size_t i = 0; i < kValueCount; ++i) {
    const MonitorValue& value = MONITOR_VALUE_TABLE[i];
    if (i == 0 || value.group != MONITOR_VALUE_TABLE[i - 1].group) {
      // The step leaves the last row of the group before. The five processor entries end with a
      // row at 194, so the memory group starts at 251 with its rule at 249.
      y += kEntryHeight + 1;
      nodes.push_back(Panel({Frame(0, y - 2, kPanelWidth, 2), BackColour(kRaisedGrey)}));
      nodes.push_back(
          Label(value.group, {At(kMargin, y + 16), Width(kTextWidth), FontSize(16), TextColour(kAmber)}));
      y += kHeadingHeight;
      column = 0;
    } else if (column = 1 - column; column == 0) {
      y += kEntryHeight;
    }
    const int x = kMargin + column * kColumnWidth;
    // A label that needs two lines grows upwards.
    nodes.push_back(Label(value.label, {Frame(x, y - 15, kColumnWidth - 2, 31), TextVAlign(Align::kEnd),
                                        FontSize(11), TextColour(kMutedGrey)}));
    // Captures the index by value and looks the text up at every call, so an update shows the
    // latest reading.
    nodes.push_back(
        Label([i] { return State().texts[i]; }, {At(x, y + 18), Width(kColumnWidth), FontSize(12)}));
  }
  return nodes;
}

}  // namespace

Node BuildMonitorPanel() {
  // The node is stored in the session for RefreshMonitorPanel, which dereferences it at the end of
  // a round.
  return Node(NODE_TYPE_PAGE, {Frame(844, 80, kPanelWidth, 608), BackColour(kPanelGrey), TickPeriod(1)})
      .Into(State().panel)
      .OnTick(RefreshMonitorPanel)
      .Holding({
          Panel({Frame(kMargin, 7, 16, 16), Image(pictures::kMonitorMark)}),
          Label(STR_MONITOR_TITLE,
                {Frame(32, 0, 148, kTitleHeight), FontSize(14), TextVAlign(Align::kCentre)}),
      })
      .Holding(Readings());
}

}  // namespace setupapp
