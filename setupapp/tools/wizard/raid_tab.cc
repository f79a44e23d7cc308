#include "setupapp/tools/wizard/raid_tab.h"

#include <algorithm>

#include "pictures/wizard.h"
#include "setupapp/advanced/change_log.h"
#include "setupapp/advanced/save_review.h"
#include "setupapp/boardinfo/raid_settings.h"
#include "setupapp/dialogs/message_box.h"
#include "setupapp/dialogs/save_settings.h"
#include "setupapp/session/session_state.h"
#include "setupapp/tools/wizard/raid_dialogs.h"
#include "setupapp/tools/wizard/wizard_page.h"
#include "strings/text_screen.h"
#include "strings/wizard.h"
#include "uefi/platform/setup_layout.h"
#include "uefi/platform/tool_variables.h"
#include "uefi/variables.h"

namespace setupapp {
namespace {

using namespace ui;
using namespace ui::style;

enum Step : size_t { kEnable, kPorts, kDisks, kFunction, kType };
constexpr EFI_STRING_ID kSteps[] = {STR_RAID_STEP_ENABLE, STR_RAID_STEP_PORTS, STR_RAID_STEP_DISKS,
                                    STR_RAID_STEP_FUNCTION, STR_RAID_STEP_TYPE};

enum class StorageFunction : uint8_t { kEasyBackup, kSuperSpeed };

struct TypeOffer {
  RaidType type;
  EFI_STRING_ID caption;
  Picture picture;
};

// By storage function. The first of each needs the fewest disks.
constexpr TypeOffer kTypeOffers[][2] = {
    {{RaidType::kRaid1, STR_RAID_1, pictures::kRaid1}, {RaidType::kRaid10, STR_RAID_10, pictures::kRaid10}},
    {{RaidType::kRaid0, STR_RAID_0, pictures::kRaid0}, {RaidType::kRaid5, STR_RAID_5, pictures::kRaid5}},
};

// They last for the boot, not only for the session.
struct RaidChoices {
  PortType ports = PortType::kPcie;
  StorageFunction function = StorageFunction::kEasyBackup;
  RaidType type = RaidType::kRaid0;
};

RaidChoices& Choices() { return BootState<RaidChoices>(); }

void ShowPortStep();
void ShowDiskStep();
void ShowFunctionStep();

void EnableRaidMode() {
  if (!RunConfirmBox(STR_RAID_TITLE, STR_RAID_ENABLE_QUERY)) return;
  CommitPageChoices();
  if (EFI_ERROR(CheckRaidWizardSettings())) return ShowMessageBox(STR_RAID_TITLE, STR_RAID_ENABLE_FAILED);
  // The switch and the flag that brings the user back are part of the save, which a power cut cannot halve.
  const bool saved = SaveWithChangeLog(BuildChangeLog(), [](engine::SaveBatch& batch) {
    QueueRaidWizardSettings(batch);
    constexpr uint8_t kResume = 1;
    const auto last = batch.Find(kSetupName, kSetupGuid);
    batch.WriteIfSaved(kWizardRaidFlagName, kBoardMakerGuid, uefi::kPersistent, ToVector(BytesOf(kResume)),
                       last);
  });
  if (!saved) return;
  if (!RaidWizardSettingsStored()) return ShowMessageBox(STR_RAID_TITLE, STR_RAID_ENABLE_FAILED);
  LeaveSetupAndReset();
}

// One list of disks is shown, shown again and used.
void CreateVolume() {
  const std::vector<RaidDisk> disks = PickEligibleDisks(Choices().ports, Choices().type);
  if (disks.empty()) return ShowMessageBox(STR_RAID_TITLE, STR_RAID_TOO_FEW_DISKS);
  if (!RunRaidConfirm(STR_RAID_FIRST_WARNING, disks) || !RunRaidConfirm(STR_RAID_LAST_WARNING, disks)) return;

  const std::optional<RaidVolume> volume = CreateRaidVolume(Choices().type, disks);
  if (!volume) return ShowMessageBox(STR_RAID_TITLE, STR_RAID_CREATION_FAILED);
  ShowRaidResult(*volume);
  ShowMessageBox(STR_RAID_TITLE, STR_RAID_RESET_NOTICE);
  LeaveSetupAndReset();
}

void ShowTypeStep() {
  const size_t disk_count = CountEligibleDisks(Choices().ports);
  const auto is_possible = [disk_count](const TypeOffer& offer) {
    return disk_count >= DisksNeeded(offer.type);
  };
  const auto choice = [&](const TypeOffer& offer) {
    return Choice(offer.caption, offer.picture, Choices().type, offer.type, is_possible(offer));
  };
  const auto& [first, second] = kTypeOffers[static_cast<size_t>(Choices().function)];
  if (Choices().type != second.type || !is_possible(second)) Choices().type = first.type;

  ShowWizardStep({WizardTab::kRaid, kSteps, kType, STR_RAID_TYPE_HEADING, STR_RAID_TYPE_QUESTION,
                  ShowFunctionStep, CreateVolume},
                 WizardChoices({choice(first), choice(second)}));
}

void ShowFunctionStep() {
  ShowWizardStep({WizardTab::kRaid, kSteps, kFunction, STR_RAID_FUNCTION_HEADING, STR_RAID_FUNCTION_QUESTION,
                  ShowDiskStep, ShowTypeStep},
                 WizardChoices({
                     Choice(STR_RAID_EASY_BACKUP, pictures::kEasyBackup, Choices().function,
                            StorageFunction::kEasyBackup),
                     Choice(STR_RAID_SUPER_SPEED, pictures::kSuperSpeed, Choices().function,
                            StorageFunction::kSuperSpeed),
                 }));
}

void ShowDiskStep() {
  const std::vector<RaidDisk> disks = ListRaidDisks(Choices().ports);
  const bool has_volumes = !ListRaidVolumes().empty();
  const size_t eligible = std::ranges::count(disks, true, &RaidDisk::available);
  const EFI_STRING_ID welcome = !disks.empty() ? STR_RAID_DISKS_FOUND
                                : has_volumes  ? STR_RAID_ONLY_VOLUMES
                                               : STR_RAID_NO_DISKS;

  std::vector<Node> content;
  content.push_back(RaidDiskList(disks, {kWizardContent.x, kWizardContent.y}, /*dim_unavailable=*/true));
  if (has_volumes)
    content.push_back(Button(STR_RAID_VOLUME_INFO, ShowRaidVolumeInfo, {At(280, 708), Width(200)}));
  ShowWizardStep({WizardTab::kRaid, kSteps, kDisks, STR_RAID_DISKS_HEADING, welcome, ShowPortStep,
                  ShowFunctionStep, eligible >= DisksNeeded(RaidType::kRaid0)},
                 std::move(content));
}

void ShowPortStep() {
  std::vector<Node> content = WizardChoices({
      Choice(STR_RAID_PCIE_MODE, pictures::kPciePorts, Choices().ports, PortType::kPcie),
      Choice(STR_RAID_SATA_MODE, pictures::kSataPorts, Choices().ports, PortType::kSata),
  });
  AddWizardNote(content, STR_RAID_NOTE, STR_RAID_PORTS_WARNING);
  ShowWizardStep(
      {WizardTab::kRaid, kSteps, kPorts, STR_RAID_PORTS_HEADING, STR_RAID_PORTS_QUESTION, {}, ShowDiskStep},
      std::move(content));
}

void ShowEnableStep() {
  std::vector<Node> content;
  content.push_back(Panel({Frame(468, 304, 336, 96), Image(pictures::kAhciToRaid)}));
  AddWizardNote(content, STR_RAID_NOTE, STR_RAID_ENABLE_WARNING);
  ShowWizardStep({.tab = WizardTab::kRaid,
                  .steps = kSteps,
                  .position = kEnable,
                  .heading = STR_RAID_ENABLE_HEADING,
                  .question = STR_RAID_ENABLE_QUESTION,
                  .next = EnableRaidMode,
                  .next_caption = STR_BUTTON_YES},
                 std::move(content));
}

}  // namespace

void ShowRaidTab() { CheckRaidSetupCondition() ? ShowPortStep() : ShowEnableStep(); }

}  // namespace setupapp
