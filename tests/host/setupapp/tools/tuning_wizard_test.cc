#include <gmock/gmock.h>

#include "board/forms/fields.h"
#include "board/raid/disk_array.h"
#include "board/raid/raid_driver.h"
#include "setupapp/boardinfo/cached_settings.h"
#include "setupapp/nodes/pages.h"
#include "tests/support/setup_fixture.h"
#include "uefi/handles.h"
#include "uefi/platform/tool_variables.h"
#include "uefi/platform/tuning_estimate.h"

namespace {

using board::ArrayVolumes;
using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using namespace setup_field;

class Wizard : public SetupTest {
 protected:
  void Clicks(std::initializer_list<std::string_view> texts) {
    for (const std::string_view text : texts) Click(text);
  }
  void OpenWizard() {
    EnterSetup();
    Press(Key::F11);
  }
};

TEST_F(Wizard, TheAnswersAreEstimatedAndThenApplied) {
  OpenWizard();
  EXPECT_THAT(ScreenText(), Not(HasSubstr("BCLK")));
  Wait(2s);
  EXPECT_THAT(ScreenText(), HasSubstr("BCLK: 100"));
  Clicks({"Next", "Gaming/Media Editing", "Next", "Water cooler", "Next"});
  EXPECT_THAT(ScreenText(), AllOf(HasSubstr("25% up"), HasSubstr("21% up")));
  EXPECT_EQ(CachedSetup(kTuningScenario), 0);
  EXPECT_EQ(CachedSetup(kTuningCooler), 0);

  // Declining closes the wizard, which keeps the answers and does not play its intro again.
  Clicks({"Next", "Cancel"});
  EXPECT_THAT(ScreenText(), Not(HasSubstr("PC scenario")));
  Press(Key::F11);
  EXPECT_THAT(ScreenText(), HasSubstr("BCLK: 100"));
  Press(Key::Enter);
  Press(Key::Down, 2);
  Press(Key::Enter);
  Press(Key::Down, 3);
  Press(Key::Right, 2);
  Press(Key::Enter);
  Press(Key::Enter, 2);  // The results start on "Next".
  ASSERT_TRUE(firmware.WasReset());
  EXPECT_EQ(StoredSetup(kTuningScenario), 2);
  EXPECT_EQ(StoredSetup(kTuningCooler), 2);
  EXPECT_EQ(firmware.variables.Find(kOcSettingsName)->data[oc_field::kCoreRatios], 50);
}

// Enter on a step that asks nothing goes on, whatever the pointer rests on.
TEST_F(Wizard, AStepThatAsksNothingStartsOnTheButtonThatGoesOn) {
  OpenWizard();
  EXPECT_EQ(FocusedText(), "Next");
  Clicks({"Next", "Gaming/Media Editing", "Next", "Water cooler", "Next"});
  EXPECT_THAT(ScreenText(), HasSubstr("25% up"));
  EXPECT_EQ(FocusedText(), "Next");
  Press(Key::Enter);
  EXPECT_TRUE(setupapp::IsDialogRunning());  // the question before the tuning is applied
  EXPECT_EQ(FocusedText(), "Ok");
}

// A change and a new favourite are pending when the wizard saves.
class WizardSave : public Wizard {
 protected:
  std::vector<std::u16string> SaveWithPendingEdits(std::initializer_list<std::string_view> clicks) {
    StoreSetup(kStartInKyMode, 0);
    firmware.variables.Set(u"CheckFavDelAll", kBoardMakerGuid, {1}, uefi::kPersistent);
    EnterSetup();
    Choose("Boot", "Fast Boot", "Disabled");
    Press(Key::F3);
    Click("Advanced");
    Press(Key::Right);
    Press(Key::Down);
    Press(Key::Enter, 2);
    Press(Key::Escape);
    Press(Key::F11);
    Clicks(clicks);

    EXPECT_TRUE(firmware.WasReset());
    const auto* favorites = firmware.variables.Find(u"MyFav", kBoardMakerGuid);
    EXPECT_EQ(favorites ? favorites->data.size() : 0, 6u);
    std::vector<std::u16string> lines;
    if (const auto* log = firmware.variables.Find(u"BiosEventLog", kBoardMakerGuid)) {
      for (ByteReader in(log->data); in.ok() && !in.AtEnd();) lines.push_back(in.Ucs2String());
    }
    return lines;
  }
};

TEST_F(WizardSave, TuningKeepsTheFavouritesAndLogsItsChangesWithThePendingOnes) {
  EXPECT_THAT(SaveWithPendingEdits({"Next", "Daily Computing", "Next", "Next", "Next", "Ok"}),
              AllOf(Contains(u"Fast Boot [Enabled]->[Disabled]"),
                    Contains(u"CPU Core Ratio [Auto]->[Sync All Cores]")));
}

TEST_F(WizardSave, RaidModeKeepsTheFavouritesAndLogsThePendingChanges) {
  EXPECT_THAT(SaveWithPendingEdits({"RAID", "Yes", "Ok"}), Contains(u"Fast Boot [Enabled]->[Disabled]"));
}

TEST_F(Wizard, WithoutTheTuningServiceNothingIsSaved) {
  OpenWizard();
  uefi::Uninstall(uefi::HandlesWith<TUNING_ESTIMATE_PROTOCOL>()[0], uefi::Locate<TUNING_ESTIMATE_PROTOCOL>());
  Clicks({"Next", "Daily Computing", "Next", "Next", "Next", "Ok"});
  EXPECT_THAT(ScreenText(), AllOf(HasSubstr("28% up"), HasSubstr("50% up")));
  EXPECT_EQ(CachedSetup(kTuningScenario), 1);
  EXPECT_EQ(StoredSetup(kTuningScenario), 0);
}

TEST_F(Wizard, ItAsksToResumeOnlyOnceRaidModeIsStored) {
  OpenWizard();
  firmware.variables.FailWrites(kPchSetupName);
  Clicks({"RAID", "Yes", "Ok"});
  EXPECT_THAT(ScreenText(), HasSubstr("could not be written"));
  EXPECT_FALSE(firmware.variables.Find(kWizardRaidFlagName));

  firmware.variables.StopFailing();
  Clicks({"Ok", "Yes", "Ok"});
  ASSERT_TRUE(firmware.WasReset());
  EXPECT_EQ(firmware.variables.Find(kPchSetupName)->data[kSataMode], kSataRaid);
  EXPECT_THAT(firmware.variables.Find(kWizardRaidFlagName)->data, ElementsAre(1));
}

class RaidWizard : public Wizard {
 protected:
  void Resume(const ArrayVolumes& volumes = {}) {
    StoreSetup(kSataMode, kSataRaid);
    StoreSetup(kStorageRomPolicy, kRomUefiFirst);
    board::InstallRaidDriver();  // The board was started in AHCI mode.
    firmware.variables.Set(board::kArrayVolumesName, rst::kConfigGuid, ToVector(BytesOf(volumes)),
                           uefi::kPersistent);
    firmware.variables.Set(kWizardRaidFlagName, kBoardMakerGuid, {1}, uefi::kPersistent);
    EnterSetup();
  }
  // The numbers of the ports whose disks are on the screen.
  std::string ListedPorts() {
    std::string ports;
    for (const VisibleText& label : VisibleTexts()) {
      if (label.text.starts_with("Port ") && label.text.ends_with("SATA")) ports += label.text[5];
    }
    return ports;
  }
  void ExpectVolumes(const ArrayVolumes& volumes) {
    EXPECT_EQ(firmware.variables.Find(board::kArrayVolumesName)->data, ToVector(BytesOf(volumes)));
  }
};

struct Creation {
  const char* function;
  const char* type;
  const char* ports;
  board::ArrayVolume volume;
};

class RaidTypes : public RaidWizard, public testing::WithParamInterface<Creation> {};

TEST_P(RaidTypes, TheVolumeTakesTheDisksThatWereListed) {
  const Creation& creation = GetParam();
  Resume();
  Clicks({"SATA mode", "Next", "Next", creation.function, "Next", creation.type, "Next"});
  EXPECT_EQ(ListedPorts(), creation.ports);
  Clicks({"Yes"});
  EXPECT_EQ(ListedPorts(), creation.ports);
  ExpectVolumes({});
  Clicks({"Yes"});
  EXPECT_THAT(ScreenText(), AllOf(HasSubstr("Congratulations!"), HasSubstr("Volume: Volume1")));
  EXPECT_EQ(ListedPorts(), creation.ports);
  Clicks({"Yes", "Ok"});
  EXPECT_TRUE(firmware.WasReset());
  ExpectVolumes({creation.volume});
}

INSTANTIATE_TEST_SUITE_P(
    Wizard, RaidTypes,
    testing::Values(Creation{"Super Speed", "Super Speed (RAID 0)", "1234", {board::kRaid0, 0b1111}},
                    Creation{"Super Speed", "Super Speed (RAID 5)", "123", {rst::kRaid5, 0b0111}},
                    Creation{"Easy Backup", "Easy Backup (RAID10)", "1234", {rst::kRaid10, 0b1111}}));

TEST_F(RaidWizard, DisksOfAVolumeAndOldChoicesStayOutOfANewOne) {
  constexpr board::ArrayVolume kOld = {rst::kRaid1, 0b0101};
  Resume({kOld});
  // As if a disk had been selected on the driver's own form.
  setupapp::FindCachedBytes(rst::kStoreName, rst::kConfigGuid)[rst::kSelectionBytes + 4] = rst::kSelected;
  Clicks({"SATA mode", "Next", "Next", "Next", "Easy Backup (RAID10)", "Next"});
  EXPECT_EQ(ListedPorts(), "24");
  Clicks({"Yes", "Yes"});
  ExpectVolumes({kOld, {rst::kRaid1, 0b1010}});
}

TEST_F(RaidWizard, CancellingAndFailingCreateNothing) {
  Resume();
  Clicks({"Next", "Next", "Next", "Next", "Cancel", "Next", "Yes", "Cancel"});
  EXPECT_EQ(FocusedText(), "Next");
  Press(Key::Enter, 6);
  ExpectVolumes({});

  firmware.variables.FailWrites(board::kArrayVolumesName);
  Clicks({"Next", "Yes", "Yes"});
  EXPECT_THAT(ScreenText(), HasSubstr("could not be created"));
  Clicks({"Ok"});
  EXPECT_FALSE(firmware.WasReset());
}

TEST_F(RaidWizard, ADiskTakenSinceTheConfirmationStopsTheCreation) {
  constexpr ArrayVolumes kTaken = {{{rst::kRaid1, 0b0011}}};
  Resume();
  Clicks({"SATA mode", "Next", "Next", "Super Speed", "Next", "Next", "Yes"});
  firmware.variables.Set(board::kArrayVolumesName, rst::kConfigGuid, ToVector(BytesOf(kTaken)),
                         uefi::kPersistent);
  Clicks({"Yes"});
  EXPECT_THAT(ScreenText(), HasSubstr("could not be created"));
  ExpectVolumes(kTaken);
}

TEST_F(RaidWizard, ExistingVolumesAreReviewedAndDeletedOnTheDriversForm) {
  constexpr board::ArrayVolume kPcie = {board::kRaid0, 0b110000};
  Resume({{{}, {rst::kRaid5, 0b1110}, kPcie}});
  Clicks({"SATA mode", "Next", "Next"});
  EXPECT_THAT(ScreenText(), HasSubstr("These disks were found"));  // One free disk is too few to go on.
  Clicks({"RAID Volume info"});
  EXPECT_THAT(ScreenText(), HasSubstr("RAID5 (Parity)\nSize: 1863.0GB\nStatus: Normal"));
  EXPECT_EQ(ListedPorts(), "234");
  Clicks({"Volume3"});
  EXPECT_THAT(ScreenText(), AllOf(HasSubstr("Port 2 Swift NV512\n476.9GB, PCIe"), Not(HasSubstr("Tern"))));
  Clicks({"Ok"});
  EXPECT_EQ(FocusedText(), "RAID Volume info");

  Press(Key::Esc);
  Press(Key::F7);
  FinishAnimations();
  OpenTab("Advanced");
  for (const char* row : {"Intel Rapid Storage Technology", "Volume2", "Delete", "Delete the RAID volume"})
    Open(row);
  ExpectVolumes({{{}, {}, kPcie}});
}

}  // namespace
