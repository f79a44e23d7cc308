/*
 * Asks which fans of a group shall take over a fan's profile, and draws the check boxes for that.
 * The caller gets the ticked fans and does the copying itself. The popup's page is built first,
 * then its widgets are made, then the ticks are set, since a tick lives in the widget. The
 * handlers work on the popup object, which therefore has to outlive its page.
 */
#include "setupapp/fans/fan_group_popup.h"

#include "pictures/fans.h"
#include "setupapp/dialogs/dialog_style.h"
#include "setupapp/nodes/pages.h"
#include "setupapp/nodes/refresh.h"
#include "strings/fans.h"
#include "strings/text_screen.h"
#include "ui/theme.h"
#include "ui/widgets/state_picture.h"

namespace setupapp {
namespace {

using namespace ui;
using namespace ui::style;

struct Member {
  EFI_STRING_ID name;
  std::optional<Fan> fan;  // none for a header that this board lacks
};

struct WFAN_APPLY_GROUP {
  EFI_STRING_ID title;
  std::span<const Member> members;
};

constexpr Member kChassisFans[] = {{STR_GROUP_CHASSIS_1, Fan::kChassis1},
                                   {STR_GROUP_CHASSIS_2, Fan::kChassis2},
                                   {STR_GROUP_CHASSIS_3, Fan::kChassis3},
                                   {STR_GROUP_CHASSIS_4, {}},
                                   {STR_FAN_HIGH_CURRENT, Fan::kHighCurrent}};
constexpr Member kExtensionFans[] = {{STR_GROUP_EXTENSION_1, Fan::kExtension1},
                                     {STR_GROUP_EXTENSION_2, Fan::kExtension2},
                                     {STR_GROUP_EXTENSION_3, Fan::kExtension3}};
constexpr WFAN_APPLY_GROUP kGroups[] = {{STR_CHASSIS_GROUP, kChassisFans},
                                        {STR_EXTENSION_GROUP, kExtensionFans}};

// A header without a fan holds an empty optional, which equals no fan, so it cannot match here.
const WFAN_APPLY_GROUP* GroupOf(Fan fan) {
  for (const WFAN_APPLY_GROUP& group : kGroups) {
    if (std::ranges::count(group.members, std::optional(fan), &Member::fan)) return &group;
  }
  return nullptr;
}

// Needs the node's widget, so it must not be called before CreateNodeWidgets.
CStateToggleWidget& Box(const WeakNode& node) { return *node->widget<CStateToggleWidget>(); }
void Flip(const WeakNode& node) { Box(node).SetSelected(!Box(node).IsSelected()); }

class GroupPopup {
 public:
  GroupPopup(const WFAN_APPLY_GROUP& group, Fan source)
      : group_(group), source_(source), boxes_(group.members.size()) {}

  std::vector<Fan> Run() {
    const NodeTree page = Build();
    CreateNodeWidgets(*page);
    for (size_t i = 0; i < boxes_.size(); ++i) Box(boxes_[i]).SetSelected(IsSource(i));
    RunDialog(*page);
    // Still empty after Cancel, as only Ok fills it.
    return chosen_;
  }

 private:
  static constexpr int kLeft = 225;
  static constexpr int kColumns = 3;
  static constexpr Size kCell = {192, 48};

  bool IsSource(size_t member) const { return group_.members[member].fan == source_; }

  // Cells run row by row: cell 4 is the second column of the second row, at x 417 and 128 below
  // the dialog's top.
  static Rect CellFrame(int cell) {
    return {kLeft + cell % kColumns * kCell.width, kDialogTop + 80 + cell / kColumns * kCell.height,
            kCell.width, 24};
  }

  // The box for all flips first, since the others take its new state. The source stays ticked
  // either way. A member without a fan is ticked as well, and left out when Ok collects the fans.
  void FlipAll() {
    Flip(all_);
    for (size_t i = 0; i < boxes_.size(); ++i)
      Box(boxes_[i]).SetSelected(IsSource(i) || Box(all_).IsSelected());
  }

  void ApplyToOkButton() {
    for (size_t i = 0; i < boxes_.size(); ++i) {
      if (group_.members[i].fan && Box(boxes_[i]).IsSelected()) chosen_.push_back(*group_.members[i].fan);
    }
    EndDialog();
  }

  std::vector<Node> MemberBoxes() {
    std::vector<Node> nodes;
    for (size_t i = 0; i < boxes_.size(); ++i) {
      nodes.push_back(
          CheckBox(group_.members[i].name, CellFrame(i), boxes_[i], [this, i] { Flip(boxes_[i]); }));
      // Has to come after CheckBox, which fills in boxes_[i]. The source's box is disabled while
      // ticked, so Ok returns that fan too.
      if (IsSource(i)) boxes_[i]->item.state = [] { return WidgetState::kDisabled; };
    }
    return nodes;
  }

  // clang-format off
  Node Build() {
    // The box for all sits in cell 6, the start of the third row, which leaves room for six
    // members above it.
    return DialogPage().OnCancel(EndDialog).Holding({
        DialogBand(kDialogTop, 310),
        DialogTitle(group_.title, {At(kLeft, kDialogTop + 16), Width(575)}),
        DialogRule({At(kLeft, kDialogTop + 44), Width(575)}),
    }).Holding(MemberBoxes()).Holding({
        CheckBox(STR_GROUP_ALL, CellFrame(2 * kColumns), all_, [this] { FlipAll(); }),
        Button(STR_BUTTON_OK, [this] { ApplyToOkButton(); }, {At(512 - kButtonPitch + 5, kDialogTop + 255)}),
        Button(STR_BUTTON_CANCEL, EndDialog, {At(512 + 5, kDialogTop + 255)}),
    });
  }
  // clang-format on

  const WFAN_APPLY_GROUP& group_;
  const Fan source_;
  // Sized once in the constructor. The captions' state functions keep references to its elements,
  // so it must not grow while the page exists.
  std::vector<WeakNode> boxes_;
  WeakNode all_;
  std::vector<Fan> chosen_;
};

}  // namespace

bool IsInFanGroup(Fan fan) { return GroupOf(fan) != nullptr; }

std::vector<Fan> ChooseFansOfGroup(Fan fan) {
  const WFAN_APPLY_GROUP* group = GroupOf(fan);
  return group ? GroupPopup(*group, fan).Run() : std::vector<Fan>();
}

// clang-format off
Node CheckBox(NodeText caption, const Rect& frame, WeakNode& box, const Action& toggle) {
  using namespace pictures;
  const int caption_x = frame.height + kGrid;
  // Looks at the box on each call, so a state given to it after this function has returned also
  // greys the caption. `box` is held by reference and must last as long as the node.
  const auto state = [&box] { return box->item.state ? box->item.state() : WidgetState::kNormal; };
  return Node(NODE_TYPE_PAGE, {Frame(frame.x, frame.y, frame.width, frame.height),
                               Navigation(NavigationMode::kPassAtEnds)}).Holding({
      Node(NODE_TYPE_STATE_TOGGLE, {Frame(0, 0, frame.height, frame.height), Image(kFanBox),
                                    Image(Look::kHovered, kFanBoxTicked), Image(Look::kFocused, kFanBoxFocused),
                                    Image(Look::kHoveredFocused, kFanBoxTickedFocused)})
          .Into(box).OnActivate(toggle),
      Label(std::move(caption), {Frame(caption_x, 0, frame.width - caption_x, frame.height),
                                 TextVAlign(Align::kCentre), TextColour(Look::kDisabled, kDisabledGrey)})
          .State(state).OnActivate(toggle),
  });
}
// clang-format on

}  // namespace setupapp
