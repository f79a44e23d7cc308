#include <gmock/gmock.h>

#include "board/sata/sata_bus.h"
#include "engine/core/driver_instance.h"
#include "post/upcalls.h"
#include "setupapp/tools/ssd_drives.h"
#include "tests/support/setup_fixture.h"
#include "uefi/handles.h"
#include "uefi/platform/setup_layout.h"
#include "uefi/platform/tool_variables.h"

namespace {

using namespace uefi::ata;
using setupapp::EraseResult;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

enum Port : uint8_t { kReadyPort, kFrozenPort, kLockedPort };
// How long a person takes to read a box before answering it.
constexpr auto kReadingTime = std::chrono::seconds(1);

// Sits between the driver and the sample board's bus.
struct Cable {
  using Send = std::function<EFI_STATUS()>;

  void Attach() {
    auto* bus = uefi::Locate<SATA_BUS_INTERFACE_PROTOCOL>();
    board = *bus;
    bus->DataCommand = Data;
    bus->NonDataCommand = NonData;
  }

  static EFI_STATUS EFIAPI Data(SATA_DEVICE* device, ATA_COMMAND_BLOCK* block, BOOLEAN to_drive);
  static EFI_STATUS EFIAPI NonData(SATA_DEVICE* device, ATA_COMMAND_BLOCK* block);

  EFI_STATUS Carry(SATA_DEVICE& device, ATA_COMMAND_BLOCK& block, const Send& send) {
    commands[device.port].push_back(block.command);
    return meddle ? meddle(block, send) : send();
  }

  // Changes what every drive says about itself.
  void EditIdentity(std::function<void(IdentifyData&)> edit) {
    meddle = [edit](ATA_COMMAND_BLOCK& block, const Send& send) {
      const EFI_STATUS status = send();
      if (block.command == kIdentifyDevice) edit(*static_cast<IdentifyData*>(block.data));
      return status;
    };
  }

  SATA_BUS_INTERFACE_PROTOCOL board;
  std::map<uint8_t, std::vector<uint8_t>> commands;  // by port
  std::function<EFI_STATUS(ATA_COMMAND_BLOCK&, const Send&)> meddle;
} cable;

EFI_STATUS EFIAPI Cable::Data(SATA_DEVICE* device, ATA_COMMAND_BLOCK* block, BOOLEAN to_drive) {
  return cable.Carry(*device, *block, [=] { return cable.board.DataCommand(device, block, to_drive); });
}

EFI_STATUS EFIAPI Cable::NonData(SATA_DEVICE* device, ATA_COMMAND_BLOCK* block) {
  return cable.Carry(*device, *block, [=] { return cable.board.NonDataCommand(device, block); });
}

class SsdDrives : public FirmwareTest {
 protected:
  SsdDrives() {
    board::InstallSataBus();
    cable.Attach();
    drives = setupapp::EnumerateSecureEraseDrives();
    cable.commands.clear();
  }

  EraseResult Erase(Port port) {
    EraseResult result{};
    EXPECT_TRUE(Run([&] { result = EraseDrive(drives[port]); }));
    return result;
  }

  setupapp::SSD_DRIVE_ENTRY Read(Port port) { return setupapp::ReadDriveInfo(*drives[port].device).value(); }

  std::vector<setupapp::SSD_DRIVE_ENTRY> drives;
};

TEST_F(SsdDrives, ReadsNameSizeAndEraseTime) {
  cable.EditIdentity([](IdentifyData& data) {
    std::strncpy(data.model, "BADC", sizeof(data.model));
    data.command_sets = 0;
    data.sectors_28_bit = 0x0FFF'FFFF;
    data.erase_time = 0;
  });
  EXPECT_EQ(Read(kReadyPort).model, u"ABCD");
  EXPECT_EQ(Read(kReadyPort).capacity, 137'438'952'960);
  EXPECT_EQ(Read(kReadyPort).erase_seconds, 240);

  cable.EditIdentity([](IdentifyData& data) {
    data.sectors_48_bit = 1000;
    data.sector_format = 0x5000;
    data.words_per_sector = 2048;
    data.erase_time = 3;
  });
  EXPECT_EQ(Read(kReadyPort).capacity, 4'096'000);
  EXPECT_EQ(Read(kReadyPort).erase_seconds, 360);
}

TEST_F(SsdDrives, NoFailureLeavesThePasswordSet) {
  constexpr EraseResult kResultByFailingCommand[] = {
      EraseResult::kNotIdentified, EraseResult::kPasswordNotSet, EraseResult::kNotIdentified,
      EraseResult::kPrepareFailed, EraseResult::kEraseFailed,    EraseResult::kNotIdentified};
  for (size_t failing = 0; failing < std::size(kResultByFailingCommand); ++failing) {
    for (const bool takes_effect : {false, true}) {
      SCOPED_TRACE(testing::Message() << "command " << failing << ", takes effect: " << takes_effect);
      size_t count = 0;
      cable.meddle = [&](ATA_COMMAND_BLOCK&, const Cable::Send& send) {
        if (count++ != failing) return send();
        if (takes_effect) send();
        return EFI_TIMEOUT;
      };
      EXPECT_EQ(Erase(kReadyPort), kResultByFailingCommand[failing]);
      EXPECT_FALSE(Read(kReadyPort).Is(kEnabled));
    }
  }
}

// A finished erase takes the password off the drive. One that reports success and leaves the password has
// erased nothing, and the password would lock the drive at the next power-on.
TEST_F(SsdDrives, AnEraseThatLeavesThePasswordOnIsNoErase) {
  cable.meddle = [](ATA_COMMAND_BLOCK& block, const Cable::Send& send) {
    return block.command == kSecurityEraseUnit ? EFI_SUCCESS : send();
  };
  EXPECT_EQ(Erase(kReadyPort), EraseResult::kEraseFailed);
  EXPECT_FALSE(Read(kReadyPort).Is(kEnabled));
}

TEST_F(SsdDrives, AnEraseThatWasCutOffResumesWithTheSamePassword) {
  cable.meddle = [](ATA_COMMAND_BLOCK& block, const Cable::Send& send) {
    return block.command >= kSecurityErasePrepare ? EFI_TIMEOUT : send();
  };
  Erase(kReadyPort);
  cable.meddle = nullptr;
  cable.commands.clear();
  EXPECT_EQ(Erase(kReadyPort), EraseResult::kErased);
  EXPECT_THAT(cable.commands[kReadyPort], ElementsAre(0xEC, 0xF3, 0xF4, 0xEC));
}

TEST_F(SsdDrives, AFrozenOrExchangedDriveGetsNoSecurityCommand) {
  EXPECT_EQ(Erase(kFrozenPort), EraseResult::kFrozen);
  EXPECT_THAT(cable.commands[kFrozenPort], ElementsAre(0xEC));

  cable.EditIdentity([](IdentifyData& data) { data.serial_number[0] ^= 1; });
  EXPECT_EQ(Erase(kReadyPort), EraseResult::kNotIdentified);
  EXPECT_THAT(cable.commands[kReadyPort], ElementsAre(0xEC));
}

TEST_F(SsdDrives, ADeviceListThatRunsInACircleEnds) {
  SATA_DEVICE* last = uefi::Locate<SATA_BUS_INTERFACE_PROTOCOL>()->FirstDevice();
  while (last->Next() != nullptr) last = last->Next();
  last->link.next = &drives[kLockedPort].device->link;
  EXPECT_EQ(setupapp::EnumerateSecureEraseDrives().size(), drives.size());
}

class SecureErase : public SetupTest {
 protected:
  void OpenPage() {
    StoreSetup(setup_field::kStartInKyMode, 0);
    cable.Attach();
    EnterSetup();
    OpenTab("Tool");
    Open("Secure Erase");
    cable.commands.clear();
  }

  void Answer(std::string_view question, std::string_view button) {
    Settle();
    ASSERT_THAT(ScreenText(), HasSubstr(question));
    Wait(kReadingTime);  // The last warning takes no click that comes as soon as it opens.
    Click(button);
  }

  // Chooses the focused drive by keys. The last warning starts on "Cancel".
  void EraseByKeys() {
    Press(Key::Enter, 2);
    Press(Key::Left);
    Press(Key::Enter);
  }

  void ExpectDriveReset() {
    EXPECT_EQ(firmware.machine.reset, EfiResetPlatformSpecific);
    EXPECT_EQ(firmware.machine.reset_data, ToVector(BytesOf("9DB31B4C-F5EF-48BB-942B-181F7E3A3E40"_guid)));
  }
};

TEST_F(SecureErase, ListsTheSolidStateDrivesAndAsksBeforeLeaving) {
  OpenPage();
  EXPECT_THAT(ScreenText(), HasSubstr("P1\nSample SSD 500\nReady\n500.1GB\n"
                                      "P2\nSample SSD 250\nFrozen\n250.0GB\n"
                                      "P3\nSample SSD 1000 Pro\nLocked\n1000.2GB\n"
                                      "P4\nSample SSD 128 Basic\nNot Supported\n128.0GB\n"));
  EXPECT_FALSE(FindText("P5"));
  Press(Key::Down);
  EXPECT_EQ(FocusedText(), "P2");
  Press(Key::Right);
  EXPECT_EQ(FocusedText(), "Exit");

  Press(Key::Enter);
  Answer("Do you want to leave SSD Secure Erase?", "No");
  Press(Key::Escape);
  Answer("Do you want to leave SSD Secure Erase?", "Yes");
  EXPECT_EQ(FocusedText(), "Secure Erase");
}

TEST_F(SecureErase, ErasesTheConfirmedDriveAloneWhateverCameBefore) {
  OpenPage();
  Click("Not Supported");
  EXPECT_FALSE(FindText("Ok"));
  Click("Locked");
  Answer("backed up", "Ok");
  Answer("be recoverable", "Ok");
  Answer("currently locked", "Ok");
  cable.commands.clear();

  Click("Ready");
  Answer("delete all partitions", "Cancel");
  Click("Ready");
  Answer("delete all partitions", "Ok");
  Answer("be recoverable", "Cancel");
  // An Enter key held since the row was chosen stops at the last warning.
  Press(Key::Enter, 3);
  Settle();
  EXPECT_THAT(ScreenText(), Not(HasSubstr("be recoverable")));
  EXPECT_THAT(cable.commands, IsEmpty());

  EraseByKeys();
  ASSERT_TRUE(RunUntil([&] { return ScreenText().find("completed successfully") != std::string::npos; }));
  EXPECT_EQ(cable.commands.size(), 1);
  EXPECT_THAT(cable.commands[kReadyPort], ElementsAre(0xEC, 0xF1, 0xEC, 0xF3, 0xF4, 0xEC));
  Press(Key::Enter);
  ExpectDriveReset();
}

TEST_F(SecureErase, ProgressFollowsTheEstimateAndReadsNoKeys) {
  OpenPage();
  cable.meddle = [](ATA_COMMAND_BLOCK& block, const Cable::Send& send) {
    if (block.command == kSecurityEraseUnit) gBS->Stall(200'000'000);
    return send();
  };
  EraseByKeys();
  firmware.keyboard.Queue(Key::Escape);
  Wait(60s);
  EXPECT_THAT(ScreenText(), HasSubstr("50%"));
  Wait(120s);
  EXPECT_THAT(ScreenText(), HasSubstr("100%"));
  EXPECT_EQ(firmware.keyboard.waiting(), 1);
}

TEST_F(SecureErase, AFrozenDriveResetsOnlyOnceTheRequestIsStored) {
  OpenPage();
  firmware.variables.FailWrites(kSecureEraseName);
  Click("Frozen");
  Answer("backed up", "Ok");
  Answer("is frozen", "Ok");
  Answer("could not be stored", "Ok");
  EXPECT_FALSE(firmware.machine.reset);

  firmware.variables.StopFailing();
  Press(Key::Enter, 3);
  ExpectDriveReset();
  EXPECT_THAT(firmware.variables.Find(kSecureEraseName, kSecureEraseGuid)->data, ElementsAre(1));
  EXPECT_THAT(cable.commands, IsEmpty());
}

TEST_F(SecureErase, ResumesWithTheDriveThawedAndErasesNothingUnasked) {
  firmware.variables.Set(kSecureEraseName, kSecureEraseGuid, {1});
  post::ReadSecureEraseFlag();
  EXPECT_TRUE(engine::State().EnterSetupRequested);
  InstallBoard();
  cable.Attach();
  EnterSetup();
  EXPECT_THAT(ScreenText(), HasSubstr("Sample SSD 250\nReady"));
  EXPECT_THAT(cable.commands[kFrozenPort], ElementsAre(0xEC));
}

TEST_F(SecureErase, RaidModeShowsNoPageEvenOnResuming) {
  firmware.variables.Set(kSecureEraseName, kSecureEraseGuid, {1});
  StoreSetup(setup_field::kSataMode, kSataRaid);
  StoreSetup(setup_field::kStartInKyMode, 0);
  EnterSetup();
  Answer("Set the SSDs to [AHCI]", "Ok");
  OpenTab("Tool");
  Open("Secure Erase");
  Answer("Set the SSDs to [AHCI]", "Ok");
  EXPECT_THAT(ScreenText(), Not(HasSubstr("SSD Name")));
}

}  // namespace
