#include "setupapp/tools/wizard/wizard_page.h"

#include "pictures/wizard.h"
#include "setupapp/dialogs/dialog_style.h"
#include "setupapp/nodes/pages.h"
#include "setupapp/nodes/refresh.h"
#include "setupapp/session/session_state.h"
#include "setupapp/tools/tool_style.h"
#include "strings/text_screen.h"
#include "strings/wizard.h"

namespace setupapp {
namespace {

using namespace ui;
using namespace ui::style;

constexpr int kTabWidth = 124;
constexpr int kStepPitch = 64;
constexpr int kChoiceHeight = 88;
constexpr int kButtonsY = 708;
constexpr int kCancelX = 862;

struct WizardPage {
  NodeTree page;
};

NodeTree& Page() { return SessionState<WizardPage>().page; }

// The focusable nodes all lie in the root, so that the arrow keys go round them.
void Add(Node node) { AppendChildNode(*Page(), std::move(node)); }

void AddTab(EFI_STRING_ID caption, WizardTab tab, WizardTab open) {
  const int x = 32 + static_cast<int>(tab) * kTabWidth;
  const Colour ground = tab == open ? kRaisedGrey : kClear;
  Add(Item(caption, {Frame(x, 96, kTabWidth, 40), FontSize(18), CentredText(),
                     TextColour(tab == open ? kWhite : kMutedGrey, kWhite, kDisabledGrey, kWhite, kWhite),
                     BackColour(ground, kDeepAccent, ground, kLineGrey, kDeepAccent)})
          .OnActivate([tab] { SelectWizardTab(tab); }));
  if (tab == open) Add(Panel({Frame(x, 136, kTabWidth, 3), BackColour(kAccent)}));
}

void AddStepList(const WizardStep& step) {
  Add(Panel({Frame(32, 139, 248, 549), BackColour(kWellGrey)}));
  for (size_t i = 0; i < step.steps.size(); ++i) {
    const int y = 152 + static_cast<int>(i) * kStepPitch;
    const bool is_current = i == step.position;
    const Picture mark = is_current          ? pictures::kCurrentStep
                         : i < step.position ? pictures::kDoneStep
                                             : pictures::kComingStep;
    if (is_current) Add(Panel({Frame(32, y, 248, kStepPitch), BackColour(kPanelGrey)}));
    Add(Panel({Frame(48, y + 20, 24, 24), Image(mark)}));
    Add(Label(step.steps[i], {Frame(88, y, 184, kStepPitch), TextVAlign(Align::kCentre),
                              TextColour(is_current ? kWhite : kMutedGrey)}));
  }
}

// Returns the button that goes on.
LayoutNode& AddButtons(const WizardStep& step) {
  const WidgetState next_state = step.can_go_on ? WidgetState::kNormal : WidgetState::kDisabled;
  if (step.back) Add(Button(STR_WIZARD_BACK, step.back, {At(kCancelX - 2 * kButtonPitch, kButtonsY)}));
  WeakNode next;
  Add(Button(step.next_caption ? step.next_caption : STR_WIZARD_NEXT, step.next,
             {At(kCancelX - kButtonPitch, kButtonsY)})
          .State([next_state] { return next_state; })
          .Into(next));
  Add(Button(STR_BUTTON_CANCEL, ShowCurrentPage, {At(kCancelX, kButtonsY)}));
  return *next;
}

bool TakesFocus(const std::vector<Node>& content) {
  bool takes = false;
  for (const Node& node : content) {
    ForEachNode(*node.operator->(), [&takes](LayoutNode& inner) {
      takes |= inner.properties.Get<bool>(WIDGET_PROP_FOCUSABLE).value_or(false);
    });
  }
  return takes;
}

// The button comes last and is see-through, so that all of the row takes the click.
void AddChoice(std::vector<Node>& content, const WizardChoice& choice, int y) {
  const int x = kWizardContent.x;
  const auto mark = [&](Picture picture) {
    return Panel({Frame(x + kWizardContent.width - 56, y + 32, 24, 24), Image(picture)});
  };
  const auto choose = [action = choice.choose] {
    action();
    UpdateNodes(*Page());
  };
  const WidgetState state = choice.enabled ? WidgetState::kNormal : WidgetState::kDisabled;

  content.push_back(Panel({Frame(x, y, kWizardContent.width, kChoiceHeight), BackColour(kWellGrey)}));
  content.push_back(
      Panel({Frame(x + 24, y + 20, 48, 48), Image(choice.picture), Opacity(choice.enabled ? 255 : 80)}));
  if (choice.enabled) content.push_back(mark(pictures::kChoiceOff));
  content.push_back(
      mark(pictures::kChoiceOn).ShownIf([choice] { return choice.enabled && choice.is_chosen(); }));
  content.push_back(Label(choice.caption,
                          {Frame(x + 96, y, kWizardContent.width - 160, kChoiceHeight), FontSize(18),
                           TextVAlign(Align::kCentre), TextColour(choice.enabled ? kWhite : kDisabledGrey)}));
  content.push_back(Button(u"", choose,
                           {Frame(x, y, kWizardContent.width, kChoiceHeight),
                            OutlineColour(kLineGrey, kWhite, kRaisedGrey, kAccent, kWhite)})
                        .State([state] { return state; }));
}

}  // namespace

void ShowWizardStep(const WizardStep& step, std::vector<Node> content) {
  const bool content_takes_focus = TakesFocus(content);
  // The tabs come last, since the first thing that takes the focus gets it.
  Page() =
      ToolPage(STR_WIZARD_TITLE)
          .OnCancel(ShowCurrentPage)
          .Holding({
              Panel({Frame(280, 139, 712, 549), BackColour(kPanelGrey)}),
              Label(step.heading, {At(kWizardContent.x, 160), Width(kWizardContent.width), FontSize(22)}),
              Label(step.question, {At(kWizardContent.x, 200), Width(kWizardContent.width), FontSize(15),
                                    TextColour(kLightGrey)}),
          })
          .Holding(std::move(content));
  AddStepList(step);
  LayoutNode& next = AddButtons(step);
  AddTab(STR_WIZARD_OC_TAB, WizardTab::kOc, step.tab);
  AddTab(STR_WIZARD_RAID_TAB, WizardTab::kRaid, step.tab);
  // A step with nothing to answer starts on the button that goes on, not on "Back".
  ShowPageNode(*Page(), content_takes_focus || !step.can_go_on ? nullptr : &next);
}

std::vector<Node> WizardChoices(std::initializer_list<WizardChoice> choices) {
  std::vector<Node> content;
  int y = kWizardContent.y;
  for (const WizardChoice& choice : choices) {
    AddChoice(content, choice, y);
    y += kChoiceHeight + 2 * kGrid;
  }
  return content;
}

void AddWizardNote(std::vector<Node>& content, EFI_STRING_ID heading, EFI_STRING_ID text) {
  constexpr int kHeight = 144;
  constexpr int kTextWidth = kWizardContent.width - 88;
  content.push_back(Node(NODE_TYPE_PAGE, {Frame(kWizardContent.x, kWizardContent.bottom() - kHeight,
                                                kWizardContent.width, kHeight),
                                          BackColour(kWellGrey)})
                        .Holding({
                            Panel({Frame(0, 0, 3, kHeight), BackColour(kAmber)}),
                            Panel({Frame(24, 16, 24, 24), Image(pictures::kWizardWarning)}),
                            Label(heading, {Frame(64, 16, kTextWidth, 24), FontSize(16), TextColour(kAmber),
                                            TextVAlign(Align::kCentre)}),
                            Label(text, {At(64, 48), Width(kTextWidth)}),
                        }));
}

}  // namespace setupapp
