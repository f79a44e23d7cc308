// The internet pages of KY Flash 3, up to where the image is handed to the flash service.
#include <gmock/gmock.h>

#include "engine/variables/save_record.h"
#include "setupapp/upcalls.h"
#include "tests/fake_firmware/network_card.h"
#include "tests/support/setup_fixture.h"
#include "uefi/platform/setup_layout.h"
#include "uefi/platform/tool_variables.h"
#include "uefi/variables.h"

namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

// Runs the tool against a fake network card that also plays the server. A test publishes an index,
// opens the tool and picks a way to connect; the card then tells what was asked of it and what is
// still open.
class InternetUpdate : public SetupTest {
 protected:
  // Publishes only the index. The archive that it names is absent until a test publishes it, so a
  // download before that ends in "File not found!".
  void PublishVersion(const std::string& version) {
    card.Publish(
        "/pub/VELK/mb/idx/CFL/private/YRN-KESTREL-X-BRIGADE.idx",
        ElementBytes("<version>" + version + "\r\n<release-date>1/2/2019\r\n<path>\\pub\\new.zip\r\n"));
  }

  void OpenTool(uint8_t rom_policy = kRomUefiFirst) {
    StoreSetup(setup_field::kNetworkRomPolicy, rom_policy);
    // The first byte switches the network stack on. The 9 in the last byte is there to show
    // whether the tool keeps the bytes that it does not mean to change.
    firmware.variables.Set(kNetworkStackName, kNetworkStackGuid, ByteVector{1, 0, 0, 0, 0, 0, 0, 0, 9});
    EnterSetup();
    InSetup(setupapp::EnterFlashUtility);
  }

  // Clicking the tile chooses it and "Next" carries it out.
  void PickTile(std::string_view caption) {
    Click(caption);
    Click("Next");
  }

  // Connects by DHCP to a server whose newest image is the one that runs.
  void ConnectToFindNothingNewer() {
    PublishVersion("1101");
    OpenTool();
    PickTile("via Internet");
    PickTile("DHCP");
    WaitForText("BIOS version is already up to date!");
    Press(Key::Enter);
  }

  fake::NetworkCard card;
};

TEST_F(InternetUpdate, NetworkIsSwitchedOnOnlyWithConsent) {
  // The legacy policy keeps the network unusable although the stack is on, so the tool has to ask.
  OpenTool(kRomLegacyOnly);
  ByteVector setup = firmware.Variable(kSetupName);
  PickTile("via Internet");
  EXPECT_THAT(ScreenText(), HasSubstr("enables the network-related items"));
  Press(Key::Escape);
  // Declining must leave every byte of the settings as it was.
  EXPECT_EQ(firmware.Variable(kSetupName), setup);

  PickTile("via Internet");
  Press(Key::Enter);
  EXPECT_TRUE(firmware.WasReset());
  // The expected value is the old variable with a single byte changed, so any other difference
  // fails the test.
  setup[setup_field::kNetworkRomPolicy] = kRomUefiFirst;
  EXPECT_EQ(firmware.Variable(kSetupName), setup);
  EXPECT_EQ(firmware.Variable(kNetworkStackName).back(), 9);
  EXPECT_EQ(firmware.Variable(u"EnterKyUpdate"), ByteVector{1});
}

// Its three writes are one change: the power cut after any of them leaves all three as they were, or a
// record from which the next start makes the rest.
TEST_F(InternetUpdate, APowerCutWhileTheNetworkIsSwitchedOnLeavesNoneOrAllOfItsWrites) {
  OpenTool(kRomLegacyOnly);
  // Replaces the value from `OpenTool` with zeros, so that all three settings start switched off
  // and each write can be told from its absence.
  firmware.variables.Set(kNetworkStackName, kNetworkStackGuid, ByteVector(9));
  PickTile("via Internet");
  // Recording starts after the setup steps, so the cuts cover only the writes that the consent
  // causes.
  firmware.variables.KeepWhatEachWriteLeaves();
  Press(Key::Enter);
  ASSERT_TRUE(firmware.WasReset());

  const auto& cuts = firmware.variables.left_by_writes();
  ASSERT_FALSE(cuts.empty());
  for (size_t cut = 0; cut < cuts.size(); ++cut) {
    const auto find = [&](std::u16string_view name) {
      const auto found = std::ranges::find(cuts[cut], name, &fake::Variables::Variable::name);
      return found == cuts[cut].end() ? nullptr : &*found;
    };
    // With the record present the next start completes the change, so a mixed state is allowed at
    // this point.
    if (find(engine::kSaveRecordName)) continue;
    const bool stack_on = find(kNetworkStackName)->data.front() == 1;
    const bool uefi_first = find(kSetupName)->data[setup_field::kNetworkRomPolicy] == kRomUefiFirst;
    // The flag does not exist before the change, hence the test for null; the other two variables
    // are present from the start.
    const auto* flag = find(kEnterKyUpdateName);
    const bool asks_for_tool = flag && flag->data == ByteVector{1};
    // The two comparisons in a row hold only when all three are on or all three are off.
    EXPECT_TRUE(stack_on == uefi_first && uefi_first == asks_for_tool)
        << "with the power cut after " << cut + 1 << " writes: the network stack " << stack_on
        << ", the option ROMs " << uefi_first << ", the tool asked for " << asks_for_tool;
  }
}

TEST_F(InternetUpdate, UnreadableSettingsAreNotOverwritten) {
  OpenTool(kRomLegacyOnly);
  // The variable goes after the tool has opened, so it is the consent below that meets the failed
  // read.
  uefi::DeleteVariable(kSetupName, kSetupGuid);
  PickTile("via Internet");
  Press(Key::Enter);
  EXPECT_FALSE(firmware.WasReset());
  // The tool must not make up a new variable in place of the one that it could not read.
  EXPECT_THAT(firmware.Variable(kSetupName), IsEmpty());
}

TEST_F(InternetUpdate, ConnectionOutlastsAnIndexButNotAFailedDownload) {
  ConnectToFindNothingNewer();

  PublishVersion("1102");
  // The page for a connection is not visited again: the index is fetched over the one that is
  // still up.
  Click("Internet (Online)");
  WaitForText("new.zip");
  Press(Key::Enter);
  WaitForText("File not found!");
  Press(Key::Enter);

  // The archive is sound this time, but the file inside is 5000 zero bytes and no capsule.
  card.Publish("/pub/new.zip", fake::Zip("NEW.CAP", ByteVector(5000)));
  // The caption has changed to "Offline" after the failed download, and a method must be picked
  // anew.
  Click("Internet (Offline)");
  PickTile("DHCP");
  WaitForText("new.zip");
  Press(Key::Enter);
  WaitForText("Selected file is not a UEFI BIOS!");
  Press(Key::Enter);
  EXPECT_THAT(ScreenText(), Not(HasSubstr("Do you")));
}

// The note's Cancel button stays on the panel through the download: a click on it ends the download, as Esc
// does, and a click on the panel's other button does not start it again.
TEST_F(InternetUpdate, CancelButtonEndsTheDownloadByPointerAlone) {
  PublishVersion("1301");
  card.Publish("/pub/new.zip", ByteVector(300'000, 1));
  OpenTool();
  PickTile("via Internet");
  PickTile("DHCP");
  WaitForText("new.zip");
  // Both places are taken before the download starts, as the clicks are aimed at where the buttons
  // stood in the note.
  const auto download = FindText("OK");
  const auto cancel = FindText("Cancel");
  ASSERT_TRUE(download && cancel);
  // At one send a second the download is still running when the clicks arrive.
  card.sends_per_second = 1;
  Press(Key::Enter);
  ASSERT_TRUE(FindText("Downloading, please wait…"));

  const auto start = Now();
  // The click on "OK" comes first and must do nothing; the one on "Cancel" then ends the download.
  for (const ui::Point at : {download->area.centre(), cancel->area.centre()}) {
    for (const GUI_MOUSE_BUTTON button : {GuiMouseNoButton, GuiMousePrimary, GuiMouseNoButton}) {
      mouse.Queue({at.x, at.y, button});
    }
  }
  WaitForText("Internet (Offline)");
  EXPECT_LT(Now() - start, 2s);
  EXPECT_FALSE(FindText("Downloading, please wait…"));
  EXPECT_EQ(card.resets, 1u);
  // No child handle may stay open on the card once the connection is given up.
  EXPECT_EQ(card.ChildCount(), 0u);
}

TEST_F(InternetUpdate, LeavingTheToolEndsTheConnection) {
  ConnectToFindNothingNewer();
  // Without this the checks at the end would pass even if there had never been a connection.
  ASSERT_TRUE(card.DhcpIsRunning());
  Press(Key::Escape);
  WaitForText("Do you want to leave KY Flash 3?");
  Press(Key::Enter);
  Wait(1s);
  EXPECT_THAT(ScreenText(), HasSubstr("UEFI BIOS Utility – KY Mode"));
  EXPECT_FALSE(card.DhcpIsRunning());
  EXPECT_EQ(card.ChildCount(), 0u);
}

TEST_F(InternetUpdate, TypedAddressesAreUsedWithoutEnter) {
  PublishVersion("1301");
  OpenTool();
  PickTile("via Internet");
  PickTile("Fixed IP");
  // The value 224 is refused on Enter, and after the message the typing below begins in the same
  // field.
  Type(u"224\r");
  WaitForText("Invalid Input Range");
  Press(Key::Enter);
  Type(u"10\t0\t0\t9\t255\t255\t255\t0\t10\t0\t0\t254\t10\t0\t0\t53");
  Click("OK");
  WaitForText("new.zip");
  EXPECT_THAT(card.asked_name_servers, testing::ElementsAre(card.name_server));
  EXPECT_THAT(card.gateways, testing::Each(EFI_IPv4_ADDRESS{10, 0, 0, 254}));
}

TEST_F(InternetUpdate, AfterAFailedLoginOnlyTheAccountIsKept) {
  OpenTool();
  PickTile("via Internet");
  PickTile("PPPoE");
  // The return ends the account and moves on to the password, whose six letters show as six
  // asterisks.
  Type(u"dsl-4711@isp\rsecret");
  EXPECT_TRUE(FindText("******"));
  Click("OK");
  firmware.keyboard.Queue(Key::Enter);  // Impatience must not dismiss the message.
  WaitForText("Connection Failed.");
  Click("OK");

  Click("Internet (Offline)");
  PickTile("PPPoE");
  EXPECT_TRUE(FindText("dsl-4711@isp"));
  // The password must be typed again, while the account was filled in from the first attempt.
  EXPECT_FALSE(FindText("******"));
}

}  // namespace
