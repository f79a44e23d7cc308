/*
 * Shows a list of fans, a curve editor for each of them, of which the selected one is visible, and
 * buttons that change how that fan runs. The editors work in pixels and hold the edits; applying
 * turns their points back into degrees and duties and hands them to WriteFanProfileToSetup.
 * Opening the page rebuilds records, state and nodes, so edits that were not applied are gone.
 * Many handlers end in FocusProfileButton, which refreshes the page and puts the focus on the
 * current profile's button. An editor can be used only once its widget exists.
 */
#include "setupapp/fans/fan_tuning_page.h"

#include "engine/strings/format.h"
#include "engine/strings/hii_strings.h"
#include "pictures/fans.h"
#include "setupapp/fans/curve_graph.h"
#include "setupapp/fans/fan_group_popup.h"
#include "setupapp/fans/fan_profiles.h"
#include "setupapp/kymode/fan_panel.h"
#include "setupapp/nodes/field_style.h"
#include "setupapp/nodes/pages.h"
#include "setupapp/nodes/refresh.h"
#include "setupapp/session/session_state.h"
#include "setupapp/tools/tool_style.h"
#include "strings/advanced.h"
#include "strings/fans.h"
#include "uefi/platform/fan_control.h"
#include "uefi/system_table.h"
#include "ui/widgets/fan_curve.h"
#include "ui/widgets/state_picture.h"

namespace setupapp {
namespace {

using namespace ui;
using namespace ui::style;
using enum FanProfileKind;

// A row's place in the table is also the index of its editor and the value of FanPage::selected.
struct WFAN_ROW {
  Fan fan;
  EFI_STRING_ID name;
};

// The fans that can be controlled.
constexpr WFAN_ROW kRows[] = {
    {Fan::kCpu, STR_FAN_CPU},
    {Fan::kChassis1, STR_FAN_CHASSIS_1},
    {Fan::kChassis2, STR_FAN_CHASSIS_2},
    {Fan::kChassis3, STR_FAN_CHASSIS_3},
    {Fan::kAioPump, STR_FAN_AIO_PUMP},
    {Fan::kHighCurrent, STR_FAN_HIGH_CURRENT},
    {Fan::kExtension1, STR_FAN_EXTENSION_1},
    {Fan::kExtension2, STR_FAN_EXTENSION_2},
    {Fan::kExtension3, STR_FAN_EXTENSION_3},
    {Fan::kWaterPump, STR_FAN_WATER_PUMP},
};
constexpr size_t kRowCount = std::size(kRows);

struct ProfileButton {
  FanProfileKind profile;
  EFI_STRING_ID name;
};

constexpr ProfileButton kProfiles[] = {
    {kStandard, STR_FAN_STANDARD},    {kSilent, STR_FAN_SILENT}, {kTurbo, STR_FAN_TURBO},
    {kFullSpeed, STR_FAN_FULL_SPEED}, {kManual, STR_FAN_MANUAL},
};
constexpr size_t kProfileCount = std::size(kProfiles);

struct ControlButton {
  FanControl control;
  NodeText name;
};

constexpr int kPointSize = 20;

// The focus is a white frame and the pointer lifts the ground, so that neither looks like the red mark of
// the chosen one.
constexpr Property kChoiceStyle[] = {FontSize(14),
                                     TextVAlign(Align::kCentre),
                                     TextColour(kLightGrey, kWhite, kDisabledGrey, kWhite, kWhite),
                                     BackColour(kWellGrey, kWellGrey, kWellGrey, kRaisedGrey, kRaisedGrey),
                                     ShowFrame(),
                                     OutlineColour(kWellGrey, kWhite, kWellGrey, kRaisedGrey, kWhite),
                                     InteriorColour(kClear, kClear, kClear, kClear, kClear)};

// Each fan's editor holds its profile, its variant and the edits that have not been applied.
struct FanPage {
  size_t selected = 0;
  bool choosing_fan = false;  // the focus is in the list, and all else is greyed
  // Keeps Apply enabled without an edit once the focus has left a fan's row, until Apply or Undo
  // is used.
  bool apply_offered = false;
  std::array<WeakNode, kRowCount> editors;
  std::array<WeakNode, kProfileCount> profile_buttons;
  WeakNode list, fan_off, exit_button;
  NodeTree page;
};

FanPage& State() { return SessionState<FanPage>(); }

CFanCurveContainer& EditorOf(size_t row) { return *State().editors[row]->widget<CFanCurveContainer>(); }
CFanCurveContainer& Editor() { return EditorOf(State().selected); }
Fan SelectedFan() { return kRows[State().selected].fan; }

bool IsManual() { return Editor().GetMode() == kManual; }
bool HasProfiles() { return SelectedFan() != Fan::kAioPump && SelectedFan() != Fan::kWaterPump; }
bool HasEdits() { return IsManual() && Editor().IsChanged(); }

WidgetState EnabledIf(bool enabled) { return enabled ? WidgetState::kNormal : WidgetState::kDisabled; }

// The tick of the fan-off box is not bound to the editor but copied here, so this must run after a
// change of the selected fan or of its edits.
void ShowState() {
  State().fan_off->widget<CStateToggleWidget>()->SetSelected(Editor().IsFanOff());
  UpdateNodes(*State().page);
}

// Unlike disabling, this lets the keyboard's focus come over from the list.
void SetCurveAreaActive(bool active) {
  State().choosing_fan = !active;
  ForEachNode(*State().page, [active](LayoutNode& node) {
    // The list's own children and Exit stay as they are, so the user can still pick a fan or leave
    // while the rest is greyed.
    if (!node.view->IsFocusable() || node.parent == State().list || &node == State().exit_button) return;
    node.widget()->SetGreyed(!active);
    node.widget()->UpdateColours();
    node.view->SetPointerEnabled(active);
  });
  ShowState();
}

// The state is shown before the focus moves, since the fan just selected decides which buttons are
// visible and enabled. The pumps have no profile buttons, so their focus goes to Exit.
void FocusProfileButton() {
  ShowState();
  const size_t index = std::ranges::find(kProfiles, Editor().GetMode(), &ProfileButton::profile) - kProfiles;
  FocusNode(HasProfiles() && index < kProfileCount ? *State().profile_buttons[index] : *State().exit_button);
}

// The editor gets the record already scaled to pixels. The record's own profile is set last,
// because the points have to be restored under kManual.
void LoadEditor(size_t row, const FAN_PROFILE_RECORD& record) {
  CFanCurveContainer& editor = EditorOf(row);
  editor.SetRecord(ScaledToPlot(record, FanPlotSize()));
  editor.SetVariant(record.variant);
  editor.SetFanOff(record.fan_off);
  editor.SetMode(kManual);  // The points move in no other.
  editor.RestorePoints();
  editor.SetMode(record.profile);
}

// The fan's record, with a manual curve that the fan can follow.
FAN_PROFILE_RECORD WithinLimits(Fan fan) {
  FAN_PROFILE_RECORD record = CurrentFanProfile(fan);
  FAN_CURVE& curve = record.ManualCurve();
  // For a CPU fan under DC control the lowest temperature is 40, so a first point at 20 moves to
  // 40. The change is made to a copy; the record in force stays as it is.
  for (int32_t& degrees : curve.temperatures) degrees = std::max<int32_t>(degrees, record.lowest_temperature);
  for (int32_t& duty : curve.duties) duty = std::max<int32_t>(duty, record.lowest_duty);
  curve.duties.back() = kFullDuty;
  return record;
}

void ApplyEditorCurve() {
  CFanCurveContainer& editor = Editor();
  // Under any other profile the points are not saved, and WriteFanProfileToSetup ignores the curve
  // that it gets.
  if (IsManual()) editor.SavePoints();
  FAN_CURVE curve = editor.GetPoints();
  for (int32_t& value : curve.temperatures) value = TemperatureAtX(value);
  // The height gives a percentage first, which then becomes the duty of up to 255 that the records
  // use.
  for (int32_t& value : curve.duties) value = PercentToPwm(DutyPercentAtY(value));
  WriteFanProfileToSetup(SelectedFan(), editor.GetMode(), curve, editor.GetVariant(), editor.IsFanOff());
  UpdateKyModeFanCurve();
}

// ---- Handlers

void FanListItemCallback(size_t row) {
  // The focus then moves out of the list, and the row's loss of it makes the curve area active
  // again through FanRowFocusChanged.
  State().selected = row;
  FocusProfileButton();
}

void FanRowFocusChanged(bool gained) {
  State().apply_offered |= !gained;
  SetCurveAreaActive(!gained);
}

void ApplyButton() {
  ApplyEditorCurve();
  // Cleared before FocusProfileButton, whose refresh reads it for the state of Apply.
  State().apply_offered = false;
  FocusProfileButton();
}

// A profile takes effect at once, without Apply. The mode is set first because ApplyEditorCurve
// reads it from the editor.
void ProfileButtonPressed(FanProfileKind profile) {
  Editor().SetMode(profile);
  ApplyButton();
}

void UndoButton() {
  // The fan-off choice is no point of the curve, so it is taken back separately, from the record
  // last loaded into the editor.
  Editor().SetFanOff(Editor().GetRecord().fan_off);
  Editor().RestorePoints();
  State().apply_offered = false;
  FocusProfileButton();
}

void FanOffToggled() {
  Editor().SetFanOff(!Editor().IsFanOff());
  // The toggle moves no point, so the editor is told of the change; otherwise HasEdits would not
  // count it for Undo and Apply.
  Editor().MarkChanged();
  ShowState();
}

// The new mode may lead to the other variant, which has its own curve and lowest duty. So the
// editor is loaded anew, which drops points that were not applied, and the curve within the new
// limits is then applied.
void ControlChosen(FanControl control) {
  WriteFanControl(SelectedFan(), control);
  FAN_PROFILE_RECORD record = WithinLimits(SelectedFan());
  // Has to be read before LoadEditor, which changes the editor's mode.
  record.profile = Editor().GetMode();
  LoadEditor(State().selected, record);
  ApplyButton();
}

void ApplyAllButton() {
  // The button is shown outside the manual profile only, so the empty curve passed below is
  // ignored. Each fan is written with the variant of its own editor.
  const FanProfileKind profile = Editor().GetMode();
  for (const Fan fan : ChooseFansOfGroup(SelectedFan())) {
    const CFanCurveContainer& editor = EditorOf(std::ranges::find(kRows, fan, &WFAN_ROW::fan) - kRows);
    WriteFanProfileToSetup(fan, profile, {}, editor.GetVariant(), editor.IsFanOff());
  }
  // Loads the editors with the new profiles. It also resets the state, so the first fan is
  // selected again, even after Cancel.
  ShowFanTuningPage();
}

void OptimizeAllButton() {
  // Installing the protocol is the request itself, so it carries no interface. The records are
  // built after it, since they take their lowest duties from the calibration.
  EFI_HANDLE request = nullptr;
  gBS->InstallProtocolInterface(&request, &FAN_TUNING_REQUEST_GUID, EFI_NATIVE_INTERFACE, nullptr);
  LoadFanCalibration();
  UpdateKyModeFanCurve();
  // The points are raised to the new limits in the editors alone; this handler does not store
  // them.
  for (size_t row = 0; row < kRowCount; ++row) LoadEditor(row, WithinLimits(kRows[row].fan));
  FocusProfileButton();
}

// ---- The page

// clang-format off
Node FanList() {
  constexpr int kPitch = 29;
  std::vector<Node> nodes;
  for (int row = 0; row < int{kRowCount}; ++row) {
    // The rows start below the button at the top. The tenth ends at 42 + 9 * 29 + 28 = 331, just
    // within the list's height of 332.
    const int y = 42 + row * kPitch;
    nodes.push_back(Item(kRows[row].name, {Use(kChoiceStyle), Frame(0, y, 128, kPitch - 1), LabelX(12)})
                        .OnActivate([row] { FanListItemCallback(row); }).OnFocus(FanRowFocusChanged));
    nodes.push_back(Panel({Frame(0, y, 4, kPitch - 1), BackColour(kAccent)})
                        .ShownIf([row] { return State().selected == size_t(row); }));
  }
  return Node(NODE_TYPE_PAGE, {Frame(133, 239, 128, 332), Navigation(NavigationMode::kPassAtEnds)})
      .Into(State().list).Holding({Button(STR_FAN_OPTIMISE, OptimizeAllButton, {Frame(0, 0, 128, 30)})})
      .Holding(std::move(nodes));
}

// The first and the last point only bound the others.
Node CurveEditor(size_t row) {
  std::vector<Node> points;
  for (size_t point = 0; point < FAN_CURVE::kPoints; ++point) {
    const bool inner = point > 0 && point + 1 < FAN_CURVE::kPoints;
    points.push_back(
        Node(NODE_TYPE_SETUP_ITEM, {Sized(kPointSize, kPointSize), Image(pictures::kCurvePoint),
                                    Image(Look::kDisabled, pictures::kCurvePoint),
                                    Image(Look::kHovered, pictures::kCurvePointHovered),
                                    Image(Look::kFocused, pictures::kCurvePointFocused),
                                    Image(Look::kHoveredFocused, pictures::kCurvePointFocused)})
            .ShownIf([inner] { return inner && IsManual(); }));
  }
  // The frame reaches 10 beyond each side of the plot that CurveArea labels, at 335, 254 and 495
  // by 246. This leaves room for half a point at the edges. Whoever moves one of the two must move
  // the other.
  return Node(NODE_TYPE_FAN_CURVE, {Frame(325, 244, 515, 266), GraphOffset(kPointSize / 2, kPointSize / 2)})
      .Into(State().editors[row]).ShownIf([row] { return State().selected == row; }).OnActivate(ShowState)
      .Holding(std::move(points));
}

// The mode as stored, Auto among them. A fan at full speed has none.
Node ControlChoice() {
  constexpr int kWidth = 41, kPitch = 43, kMarkHeight = 3;
  const ControlButton buttons[] = {
      {FanControl::kAuto, STR_FAN_AUTO}, {FanControl::kPwm, u"PWM"}, {FanControl::kDc, u"DC"}};
  std::vector<Node> nodes;
  for (int i = 0; i < int{std::size(buttons)}; ++i) {
    const FanControl control = buttons[i].control;
    nodes.push_back(Item(buttons[i].name, {Use(kChoiceStyle), Frame(i * kPitch, 0, kWidth, kFieldHeight),
                                           CentredText()})
                        .State([] { return EnabledIf(StoredFanControl(SelectedFan()).has_value()); })
                        .OnActivate([control] { ControlChosen(control); }));
    // An empty optional equals no control, so a fan at full speed shows no mark.
    nodes.push_back(Panel({Frame(i * kPitch, kFieldHeight - kMarkHeight, kWidth, kMarkHeight), BackColour(kAccent)})
                        .ShownIf([control] { return StoredFanControl(SelectedFan()) == control; }));
  }
  return Node(NODE_TYPE_PAGE, {Frame(721, 197, 3 * kPitch, kFieldHeight), Navigation(NavigationMode::kPassAtEnds)})
      .Holding(std::move(nodes));
}

std::vector<Node> CurveArea() {
  // A function rather than a text, so that the figure follows the selected fan and its variant.
  const auto lowest_duty = [] {
    return engine::FormatText(engine::OwnString(STR_FAN_LOWEST_DUTY),
                              PwmToPercent(CurrentFanProfile(SelectedFan()).lowest_duty));
  };
  std::vector<Node> nodes;
  nodes.push_back(Label([] { return kRows[State().selected].name; }, {Frame(304, 200, 180, 24), FontSize(18)}));
  nodes.push_back(Label(lowest_duty, {Frame(484, 204, 220, 20), FontSize(13), TextAlign(Align::kEnd),
                                      TextColour(kMutedGrey)}));
  nodes.push_back(ControlChoice());
  nodes.push_back(Panel({Frame(304, 233, 546, 289), Image(pictures::kCurveGrid),
                         Image(Look::kDisabled, pictures::kCurveGridInactive)})
                      .State([] { return EnabledIf(!State().choosing_fan); }));
  for (Node& label : AxisLabels({335, 254, 495, 246}, 5, 12)) nodes.push_back(std::move(label));
  // All editors are built at once, and each is shown for its own row alone, so edits on one fan
  // survive a look at another.
  for (size_t row = 0; row < kRowCount; ++row) nodes.push_back(CurveEditor(row));
  return nodes;
}

Node ProfileStrip() {
  constexpr int kPitch = 110, kWidth = 106, kHeight = 37, kMarkHeight = 3;
  std::vector<Node> nodes;
  // Five buttons at a pitch of 110 end at 4 * 110 + 106 = 546, the width of the strip.
  for (int i = 0; i < int{kProfileCount}; ++i) {
    const FanProfileKind profile = kProfiles[i].profile;
    nodes.push_back(Item(kProfiles[i].name, {Use(kChoiceStyle), Frame(i * kPitch, 0, kWidth, kHeight), CentredText()})
                        .Into(State().profile_buttons[i]).OnActivate([profile] { ProfileButtonPressed(profile); }));
    nodes.push_back(Panel({Frame(i * kPitch, kHeight - kMarkHeight, kWidth, kMarkHeight), BackColour(kAccent)})
                        .ShownIf([profile] { return Editor().GetMode() == profile; }));
  }
  return Node(NODE_TYPE_PAGE, {Frame(304, 533, 546, kHeight), Navigation(NavigationMode::kPassAtEnds)})
      .ShownIf(HasProfiles).Holding(std::move(nodes));
}

Node FanOffToggle() {
  Node toggle = CheckBox(STR_FAN_OFF, {304, 582, 260, 24}, State().fan_off, FanOffToggled);
  // Possible only after CheckBox has filled in fan_off. The caption takes its state from the box
  // and greys with it.
  State().fan_off->item.state = [] { return EnabledIf(IsManual()); };
  return std::move(toggle).ShownIf([] { return CurrentFanProfile(SelectedFan()).fan_off_available; });
}

Node BuildFanPage() {
  return ToolPage(STR_FAN_TITLE).OnCancel(ShowCurrentPage).Holding({
      ToolPanel(STR_FAN_PAGE_HEADING, {117, 112, 790, 576}),
      Label(STR_FAN_HINT, {Frame(133, 146, 758, 50), FontSize(13), TextColour(kLightGrey)}),
      FanList(),
  }).Holding(CurveArea()).Holding({
      ProfileStrip(),
      FanOffToggle(),
      Panel({Frame(133, 620, 758, 1), BackColour(kLineGrey)}),
      Button(STR_FAN_APPLY_TO_GROUP, ApplyAllButton, {At(341, 637)})
          .ShownIf([] { return !IsManual() && IsInFanGroup(SelectedFan()); }),
      Button(STR_FAN_UNDO, UndoButton, {At(481, 637)}).State([] { return EnabledIf(HasEdits()); }),
      Button(STR_FAN_APPLY, ApplyButton, {At(621, 637)})
          .State([] { return EnabledIf(HasEdits() || State().apply_offered); }),
      Button(STR_FAVORITES_EXIT, ShowCurrentPage, {At(761, 637)}).Into(State().exit_button),
  });
}
// clang-format on

}  // namespace

void ShowFanTuningPage() {
  LoadFanCalibration();
  State() = {};
  State().page = BuildFanPage();
  CreateNodeWidgets(*State().page);
  // The editors are widgets, so they are loaded after CreateNodeWidgets, and before the page is
  // shown. The curves are taken as they are in force, without the limits of WithinLimits.
  for (size_t row = 0; row < kRowCount; ++row) LoadEditor(row, CurrentFanProfile(kRows[row].fan));
  ShowPageNode(*State().page, State().exit_button);
  FocusProfileButton();
}

void FanTuningKey() {
  // On any page but these two, the key does nothing.
  if (IsShownPage(PageKind::kAdvancedMode) || IsShownPage(PageKind::kKyMode)) ShowFanTuningPage();
}

}  // namespace setupapp
