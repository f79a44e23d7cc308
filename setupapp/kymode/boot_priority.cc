#include "setupapp/kymode/boot_priority.h"

#include "engine/variables/cache.h"
#include "pictures/ky_mode.h"
#include "post/boot/option_list.h"
#include "setupapp/dialogs/boot_rows.h"
#include "setupapp/kymode/section.h"
#include "setupapp/nodes/refresh.h"
#include "setupapp/session/session_state.h"
#include "strings/ky_mode.h"
#include "ui/containers/drag_containers.h"

namespace setupapp {
namespace {

using namespace ui;
using namespace ui::style;
using namespace pictures;

// A position of BootOrder that the user has switched off.
constexpr uint16_t kNoOption = 0xFFFF;

constexpr int kListTop = 58;
constexpr Rect kPanelFrame = {727, 308, 297, 311};
constexpr Rect kExpandedPanelFrame = {727, 78, 297, 541};
constexpr int kListHeight = 245;
constexpr int kExpandedListHeight = 473;

struct BootPriority {
  std::vector<uint16_t> order;  // all of BootOrder
  std::vector<uint16_t> rows;   // the options of it that are shown, as they now stand
  bool reordered = false;
  bool expanded = false;
  WeakNode panel, list;
};

BootPriority& State() { return SessionState<BootPriority>(); }

constexpr BootRowLooks kEntryLooks = {.disk = {kDiskEntry, kDiskEntryHovered, kDiskEntryFocused},
                                      .floppy = {kFloppyEntry, kFloppyEntryHovered, kFloppyEntryFocused},
                                      .cd = {kCdEntry, kCdEntryHovered, kCdEntryFocused},
                                      .usb = {kUsbEntry, kUsbEntryHovered, kUsbEntryFocused}};

bool IsListed(uint16_t number) {
  const post::BOOT_OPTION* option = number == kNoOption ? nullptr : post::FindBootOption(number);
  return option && !option->IsHidden();
}

Node Entry(uint16_t number) {
  const post::BOOT_OPTION& option = *post::FindBootOption(number);
  return Item(std::u16string(post::GetBootOptionDisplayName(option)),
              {Sized(271, 42), FontSize(13), LabelX(44), LabelMargin(28), ValueWrap(),
               TextVAlign(Align::kCentre), TextColour(kWhite)})
      .Styled(PicturesOf(GetBootOptionClass(&option, kEntryLooks)));
}

void FillList() {
  LayoutNode& list = *State().list;
  list.children.clear();
  for (const uint16_t number : State().rows) AppendChildNode(list, Entry(number));
  list.MarkDirty(Dirty::kRebuild);
}

// The options that are not shown keep their positions.
void Reorder(std::vector<uint16_t> rows) {
  BootPriority& state = State();
  if (rows == state.rows || !std::ranges::is_permutation(rows, state.rows)) return;
  auto next = rows.begin();
  for (uint16_t& number : state.order) {
    if (std::ranges::count(rows, number)) number = *next++;
  }
  state.rows = std::move(rows);
  state.reordered = true;
}

void SwitchAll() {
  BootPriority& state = State();
  state.expanded = !state.expanded;
  const Rect& frame = state.expanded ? kExpandedPanelFrame : kPanelFrame;
  ApplyNodeProperties(*state.panel, {Y(frame.y), Height(frame.height)});
  ApplyNodeProperties(*state.list, {Height(state.expanded ? kExpandedListHeight : kListHeight)});
  state.list->widget<CScrollLayoutContainer>()->Relayout();
  UpdateNodes(*state.panel->parent);
}

}  // namespace

// clang-format off
Node BuildBootPriorityPanel() {
  return Section(STR_KY_BOOT_PRIORITY, kPanelFrame).Into(State().panel).Holding({
      Button(STR_KY_SWITCH_ALL, SwitchAll, {Frame(188, 6, 96, 22), FontSize(12)}),
      Caption(STR_KY_BOOT_HINT, kSectionIndent, 34, 268),
      Node(NODE_TYPE_SCROLL_LAYOUT, {Frame(13, kListTop, 271, kListHeight), Stack(Stacking::kVertical),
                                     DragListSpacing(0, 4)})
          .Into(State().list).Value(VALUE_KIND_ONE_OF, [] { return State().rows; })
          .OnChange([](const WidgetValue& rows) { Reorder({rows.ids().begin(), rows.ids().end()}); }),
  });
}
// clang-format on

bool IsBootListExpanded() { return State().expanded; }

void BuildBootPriorityList() {
  BootPriority& state = State();
  state.order.clear();
  state.rows.clear();
  state.reordered = false;
  const ByteVector cached = engine::CopyCachedVariable(engine::kBootOrderVariable);
  for (ByteReader in(cached); in.remaining() >= sizeof(uint16_t);) {
    state.order.push_back(in.U16());
    if (IsListed(state.order.back())) state.rows.push_back(state.order.back());
  }
  FillList();
}

void WriteBootOrder() {
  const ByteSpan order = ElementBytes(State().order);
  if (!std::exchange(State().reordered, false)) return;
  // Another size means that an option has come or gone since the list was filled.
  if (engine::CopyCachedVariable(engine::kBootOrderVariable).size() == order.size())
    engine::WriteVariableCache(engine::CurrentCache(), engine::kBootOrderVariable, 0, order);
}

void MoveBootEntryByKey(Notification& key) {
  LayoutNode& list = *State().list;
  const auto move = RowMoveOfKey(key, list);
  if (!move) return;
  std::vector<uint16_t> rows = State().rows;
  std::swap(rows[move->from], rows[move->to]);
  Reorder(std::move(rows));
  FillList();
  RefreshNodeTree(list.Root());
  FocusNode(*list.children[move->to]);
}

}  // namespace setupapp
