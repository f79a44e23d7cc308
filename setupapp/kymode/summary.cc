/*
 * Builds KY Mode's upper two panels and keeps their changing parts fresh. The node pointers and
 * the XMP choice lie in one Summary of the session, which the builders fill through Into and the
 * refresh and change handlers read. The sensor texts are functions that read the board again at a
 * refresh, while the set of DIMM and drive lines is fixed when the panel is built.
 * RefreshKySensorRows needs the information panel built and shown, since it goes straight to its
 * nodes and the graph's widget. RefreshXmpSelector fills the option list that the selector and its
 * description work from.
 */
#include "setupapp/kymode/summary.h"

#include "engine/strings/hii_strings.h"
#include "pictures/ky_mode.h"
#include "setupapp/advanced/bars.h"
#include "setupapp/boardinfo/board_info.h"
#include "setupapp/boardinfo/raid_settings.h"
#include "setupapp/boardinfo/storage_list.h"
#include "setupapp/kymode/section.h"
#include "setupapp/nodes/field_style.h"
#include "setupapp/nodes/refresh.h"
#include "setupapp/session/session_state.h"
#include "strings/ky_mode.h"
#include "uefi/bytes.h"
#include "uefi/handles.h"
#include "uefi/platform/memory_info.h"
#include "ui/widgets/fan_profile.h"

namespace setupapp {
namespace {

using namespace ui;
using namespace ui::style;
using engine::OwnString;

constexpr int kFirstLineY = 36;
constexpr int kLinePitch = 21;
constexpr int kHottest = 100;

struct Summary {
  WeakNode core_voltage, board_temperature, cpu_temperature, history;
  bool voltage_is_next = true;

  std::vector<EFI_STRING_ID> xmp_options;  // the last is "Disabled"
  size_t xmp_choice = 0;
  WeakNode memory_and_disks;
};

Summary& State() { return SessionState<Summary>(); }

constexpr int LineY(int line) { return kFirstLineY + line * kLinePitch; }

NodeText Info(BoardInfo which) {
  return [which] { return GetBoardInfoText(which); };
}

NodeText Info(EFI_STRING_ID prefix, BoardInfo which) {
  return [prefix, which] { return OwnString(prefix) + GetBoardInfoText(which); };
}

Node Reading(BoardInfo which, int x, int y) {
  return Label(Info(which), {Frame(x, y, 160, 28), FontSize(22)});
}

std::vector<std::u16string> XmpOptions() {
  std::vector<std::u16string> names;
  for (const EFI_STRING_ID option : State().xmp_options) names.push_back(OwnString(option));
  return names;
}

std::u16string XmpDescription() {
  const auto* selector = uefi::Locate<PLATFORM_SELECTOR_PROTOCOL>();
  // Written as a sum so that an empty list gives 1 >= 0 instead of a subtraction that wraps. With
  // one profile and "Disabled" the size is 2: choice 0 goes on to the description, choice 1 gives
  // a blank.
  if (!selector || State().xmp_choice + 1 >= State().xmp_options.size()) return u" ";
  const auto text = ByteReader(BytesOf(selector->description)).Ucs2Field(sizeof(selector->description));
  return text == u"Disabled" ? u" " : text;
}

void XmpSelectorChanged(const WidgetValue& option) {
  State().xmp_choice = option.number();
  // The choice and the board's selection are both set before the update, because XmpDescription
  // reads them again during it.
  if (auto* selector = uefi::Locate<PLATFORM_SELECTOR_PROTOCOL>()) selector->Select(State().xmp_choice);
  UpdateNodes(*State().memory_and_disks);
}

void RstSwitchChanged(const WidgetValue& on) {
  SetRstMode(on.number());
  UpdateNodes(*State().memory_and_disks);
}

std::vector<Node> DimmLines() {
  std::vector<Node> lines;
  for (uint8_t socket = 0; socket < kDimmCount; ++socket)
    lines.push_back(Line(GetDimmInfoText(socket), kSectionIndent, LineY(socket), 340));
  return lines;
}

// It scrolls when there are more than six drives.
Node DriveList(int x) {
  constexpr int kWidth = 340;
  std::vector<Node> lines;
  for (size_t port = 0; port < kStorageEntryCount; ++port) {
    // An empty port gets no line, so the list closes up. Each line is raised from 20 to the pitch
    // of 21, so that six rows fill the list's 126 exactly.
    if (!GetStorageText(port).empty())
      lines.push_back(Line(GetStorageText(port), 0, 0, kWidth).Styled({Height(kLinePitch)}));
  }
  return Node(NODE_TYPE_VERTICAL_LIST, {Frame(x, kFirstLineY, kWidth, 6 * kLinePitch), ListSpacing(0, 0)})
      .Holding(std::move(lines));
}

}  // namespace

// clang-format off
Node BuildInformationPanel() {
  return Section(STR_KY_INFORMATION, {0, 78, 726, 128}).Holding({
      Line(Info(BoardInfo::kBoardAndVersion), kSectionIndent, LineY(0), 304),
      Line(Info(BoardInfo::kCpuName), kSectionIndent, LineY(1), 304),
      Line(Info(STR_KY_SPEED, BoardInfo::kCpuFrequency), kSectionIndent, LineY(2), 304),
      Line(Info(STR_KY_MEMORY, BoardInfo::kMemorySizeAndSpeed), kSectionIndent, LineY(3), 304),

      Caption(STR_KY_CPU_TEMPERATURE, 328, 12, 200),
      Panel({Frame(328, 36, 200, 80), Image(pictures::kHistoryGrid)}),
      Node(NODE_TYPE_FAN_PROFILE, {Frame(328, 36, 200, 80), Graph(GraphForm::kHistory, kHottest)})
          .Into(State().history),
      Reading(BoardInfo::kCpuTemperature, 336, 40).Into(State().cpu_temperature),

      Caption(STR_KY_CORE_VOLTAGE, 544, 12, 180),
      Reading(BoardInfo::kCoreVoltage, 544, 30).Into(State().core_voltage),
      Caption(STR_KY_BOARD_TEMPERATURE, 544, 72, 180),
      Reading(BoardInfo::kBoardTemperature, 544, 90).Into(State().board_temperature),
  });
}

Node BuildMemoryAndDisksPanel() {
  // The second Holding appends after the DIMM lines. The whole section is kept in the state, since
  // a change of profile or RST mode refreshes all of it.
  return Section(STR_KY_DRAM_STATUS, {0, 207, 726, 229}).Into(State().memory_and_disks).Holding(DimmLines()).Holding({
      Caption(STR_KY_XMP, kSectionIndent, 166, 340),
      Node(NODE_TYPE_OPTION, {Use(kSelectorStyle), Frame(14, 186, 132, kFieldHeight)})
          .Options(XmpOptions, [] { return State().xmp_choice; }).OnChange(XmpSelectorChanged),
      Line(XmpDescription, 152, 191, 214).Styled({FontSize(13)}),

      Heading(STR_KY_SATA_INFORMATION, 371, 340),
      DriveList(371),
      Caption(STR_KY_RST, 371, 166, 340),
      Node(NODE_TYPE_SWITCH, {Use(kSwitchStyle), At(368, 186)})
          .Value(VALUE_KIND_BOOLEAN, GetRstMode).OnChange(RstSwitchChanged).OnHover(HintAtPointer(STR_KY_RST_HINT)),
  });
}
// clang-format on

void RefreshKySensorRows() {
  Summary& state = State();
  // The exchange flips the flag and tests its old value, so calls alternate: the first refreshes
  // the voltage, the second both temperatures and the graph. The graph gains one sample for every
  // two calls.
  if (std::exchange(state.voltage_is_next, !state.voltage_is_next)) return UpdateNodes(*state.core_voltage);

  UpdateNodes(*state.board_temperature);
  UpdateNodes(*state.cpu_temperature);
  const int64_t degrees = GetHardwareValue(HardwareValue::kCpuTemperature);
  // The graph's scale ends at kHottest: 104 degrees is added as 100, a negative reading as 0.
  state.history->widget<CFanProfileWidget>()->AppendSample(std::clamp<int64_t>(degrees, 0, kHottest));
}

void RefreshXmpSelector(bool after_defaults) {
  using Selector = PLATFORM_SELECTOR_PROTOCOL;
  const auto* selector = uefi::Locate<Selector>();
  const uint8_t profiles = selector ? selector->GetProfiles() : 0;

  std::vector<EFI_STRING_ID>& options = State().xmp_options;
  options.clear();
  if (profiles & Selector::kFirstProfile) options.push_back(STR_KY_XMP_PROFILE_1);
  if (profiles & Selector::kSecondProfile) options.push_back(STR_KY_XMP_PROFILE_2);
  options.push_back(STR_KY_XMP_DISABLED);

  uint8_t choice = Selector::kDisabled;
  // A nonzero `profiles` also proves that the selector is not null. After defaults the board is
  // not asked, and the choice stays kDisabled.
  if (profiles && !after_defaults) selector->GetSelection(&choice);
  // The list holds at least "Disabled", so size() - 1 cannot wrap. With one profile, a choice of 2
  // or more becomes 1, the last entry.
  State().xmp_choice = std::min<size_t>(choice, options.size() - 1);
}

}  // namespace setupapp
