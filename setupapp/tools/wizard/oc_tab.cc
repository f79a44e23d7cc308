#include "setupapp/tools/wizard/oc_tab.h"

#include "engine/strings/format.h"
#include "engine/strings/hii_strings.h"
#include "pictures/wizard.h"
#include "setupapp/advanced/change_log.h"
#include "setupapp/advanced/save_review.h"
#include "setupapp/boardinfo/board_info.h"
#include "setupapp/boardinfo/cached_settings.h"
#include "setupapp/dialogs/message_box.h"
#include "setupapp/dialogs/save_settings.h"
#include "setupapp/nodes/refresh.h"
#include "setupapp/session/session_state.h"
#include "setupapp/tools/wizard/wizard_page.h"
#include "strings/wizard.h"
#include "uefi/handles.h"
#include "uefi/platform/setup_layout.h"
#include "uefi/platform/tuning_estimate.h"
#include "ui/widgets/picture_widget.h"

namespace setupapp {
namespace {

using namespace ui;
using namespace ui::style;
using engine::FormatText;
using engine::OwnString;

enum Step : size_t { kConfiguration, kScenario, kCooling, kResults };
constexpr EFI_STRING_ID kSteps[] = {STR_OC_STEP_CONFIGURATION, STR_OC_STEP_SCENARIO, STR_OC_STEP_COOLING,
                                    STR_OC_STEP_RESULTS};
constexpr int kCardWidth = 316;
constexpr int kCardHeight = 256;

struct Answers {
  TuningScenario scenario = TuningScenario::kNotChosen;
  TuningCooler cooler = TuningCooler::kBox;
};

struct Readings {
  std::u16string cpu_frequency, ratio, base_clock, temperature, dram_frequency;
};

// It lasts for the boot, not only for the session.
struct OcWizard {
  Answers answers;
  std::optional<Readings> readings;
  bool intro_played = false;
};

OcWizard& Wizard() { return BootState<OcWizard>(); }

void ShowScenarioStep();
void ShowCoolingStep();

// Puts the answers into the cached settings, and returns those that were there.
Answers ExchangeCachedAnswers(const Answers& with) {
  using namespace setup_field;
  const MutableByteSpan setup = CachedSetupBytes();
  const Answers before = {TuningScenario{ByteAt(setup, kTuningScenario).value_or(0)},
                          TuningCooler{ByteAt(setup, kTuningCooler).value_or(0)}};
  SetByte(setup, kTuningScenario, static_cast<uint8_t>(with.scenario));
  SetByte(setup, kTuningCooler, static_cast<uint8_t>(with.cooler));
  return before;
}

NodeText EstimateGain(TUNING_ESTIMATE_PROTOCOL::Part part, EFI_STRING_ID typical_gain) {
  const auto* tuning = uefi::Locate<TUNING_ESTIMATE_PROTOCOL>();
  if (!tuning || CachedSetupBytes().empty()) return typical_gain;
  const Answers before = ExchangeCachedAnswers(Wizard().answers);
  const uint8_t gain = tuning->Estimate(part);
  ExchangeCachedAnswers(before);
  return FormatText(OwnString(STR_OC_GAIN), gain);
}

void ApplyTuning() {
  if (!RunConfirmBox(STR_OC_NOTICE, STR_OC_APPLY_QUERY)) return ShowCurrentPage();
  ExchangeCachedAnswers(Wizard().answers);
  const auto* tuning = uefi::Locate<TUNING_ESTIMATE_PROTOCOL>();
  if (!tuning) return;
  CommitPageChoices();
  tuning->Apply();
  if (SaveWithChangeLog(BuildChangeLog())) LeaveSetupAndReset();
}

// The processor's is on the left, the memory's on the right.
Node Card(TUNING_ESTIMATE_PROTOCOL::Part part, std::initializer_list<Node> texts) {
  const bool is_cpu = part == TUNING_ESTIMATE_PROTOCOL::kCpu;
  const int x = is_cpu ? kWizardContent.x : kWizardContent.right() - kCardWidth;
  return Node(NODE_TYPE_PAGE, {Frame(x, kWizardContent.y, kCardWidth, kCardHeight), BackColour(kWellGrey)})
      .Holding({Panel({Frame(24, 24, 48, 48), Image(is_cpu ? pictures::kProcessor : pictures::kMemory)})})
      .Holding(texts);
}

Node GainCard(TUNING_ESTIMATE_PROTOCOL::Part part, EFI_STRING_ID caption, EFI_STRING_ID typical_gain) {
  return Card(part,
              {
                  Label(caption, {Frame(88, 24, 212, 48), FontSize(16), TextVAlign(Align::kCentre)}),
                  Label(EstimateGain(part, typical_gain), {Frame(0, 112, kCardWidth, 112), FontSize(44),
                                                           TextAlign(Align::kCentre), TextColour(kAccent)}),
              });
}

void ShowResultsStep() {
  std::vector<Node> content;
  content.push_back(
      GainCard(TUNING_ESTIMATE_PROTOCOL::kCpu, STR_OC_CPU_PERFORMANCE, STR_OC_TYPICAL_CPU_GAIN));
  content.push_back(
      GainCard(TUNING_ESTIMATE_PROTOCOL::kDram, STR_OC_DRAM_PERFORMANCE, STR_OC_TYPICAL_DRAM_GAIN));
  AddWizardNote(content, STR_OC_NOTICE, STR_OC_RESULTS_NOTE);
  ShowWizardStep(
      {WizardTab::kOc, kSteps, kResults, STR_OC_RESULTS_HEADING, u"", ShowCoolingStep, ApplyTuning},
      std::move(content));
}

void ShowCoolingStep() {
  ShowWizardStep(
      {WizardTab::kOc, kSteps, kCooling, STR_OC_COOLING_HEADING, STR_OC_COOLING_QUESTION, ShowScenarioStep,
       ShowResultsStep},
      WizardChoices({
          Choice(STR_OC_BOX_COOLER, pictures::kBoxCooler, Wizard().answers.cooler, TuningCooler::kBox),
          Choice(STR_OC_TOWER_COOLER, pictures::kTowerCooler, Wizard().answers.cooler, TuningCooler::kTower),
          Choice(STR_OC_WATER_COOLER, pictures::kWaterCooler, Wizard().answers.cooler, TuningCooler::kWater),
          Choice(STR_OC_UNKNOWN_COOLER, pictures::kUnknownCooler, Wizard().answers.cooler,
                 TuningCooler::kUnknown),
      }));
}

void ShowScenarioStep() {
  ShowWizardStep(
      {WizardTab::kOc,
       kSteps,
       kScenario,
       STR_OC_STEP_SCENARIO,
       STR_OC_SCENARIO_QUESTION,
       {},
       ShowCoolingStep},
      WizardChoices({
          Choice(STR_OC_DAILY_COMPUTING, pictures::kDailyComputing, Wizard().answers.scenario,
                 TuningScenario::kDailyComputing),
          Choice(STR_OC_GAMING, pictures::kGaming, Wizard().answers.scenario, TuningScenario::kGaming),
      }));
}

// A ring makes one turn, and then gives way to the readings.
void PlayOcIntroAnimation(LayoutNode& ring, LayoutNode& cards) {
  constexpr uint64_t kCyclesInOneTurn = 15;
  if (std::exchange(Wizard().intro_played, true)) return;
  SetNodeState(cards, WidgetState::kHidden);
  SetNodeState(ring, WidgetState::kNormal);
  CPictureWidget& picture = *ring.widget<CPictureWidget>();
  picture.SetPicture(pictures::kIntroRing);
  picture.SetAnimationKind(CPictureWidget::AnimationKind::kMedium);
  picture.SetTickCallback([&](uint64_t cycles) {
    if (cycles < kCyclesInOneTurn) return;
    picture.PlayAnimation(false);
    SetNodeState(ring, WidgetState::kHidden);
    SetNodeState(cards, WidgetState::kNormal);
  });
  picture.PlayAnimation(true);
}

}  // namespace

void FillCpuDramInfo() {
  std::optional<Readings>& readings = Wizard().readings;
  if (readings) return;
  readings = {GetBoardInfoText(BoardInfo::kCpuFrequency), GetBoardInfoText(BoardInfo::kCpuRatio),
              GetBoardInfoText(BoardInfo::kBaseClock), GetBoardInfoText(BoardInfo::kCpuTemperature),
              GetBoardInfoText(BoardInfo::kMemorySpeed)};
}

void ShowOcTab() {
  const PropertyList text_style = {At(88, 36), Width(220), FontSize(18)};
  const Readings& readings = *Wizard().readings;
  const std::u16string cpu = FormatText(OwnString(STR_OC_CPU_READINGS), readings.cpu_frequency,
                                        readings.ratio, readings.base_clock, readings.temperature);
  const std::u16string dram = FormatText(OwnString(STR_OC_DRAM_READINGS), readings.dram_frequency);

  WeakNode ring;
  WeakNode cards;
  std::vector<Node> content;
  content.push_back(
      Node(NODE_TYPE_PICTURE, {Frame(588, 316, 96, 96)}).Into(ring).ShownIf([] { return false; }));
  content.push_back(Node(NODE_TYPE_PAGE, {Sized(kWizardContent.right(), kWizardContent.bottom())})
                        .Into(cards)
                        .Holding({Card(TUNING_ESTIMATE_PROTOCOL::kCpu, {Label(cpu, text_style)}),
                                  Card(TUNING_ESTIMATE_PROTOCOL::kDram, {Label(dram, text_style)})}));
  ShowWizardStep(
      {WizardTab::kOc, kSteps, kConfiguration, STR_OC_STEP_CONFIGURATION, u"", {}, ShowScenarioStep},
      std::move(content));
  PlayOcIntroAnimation(*ring, *cards);
}

}  // namespace setupapp
