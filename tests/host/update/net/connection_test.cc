// The way to the update server: time-outs, fallbacks, and that every failure leaves nothing behind.
#include "update/net/connection.h"

#include <gmock/gmock.h>

#include <set>

#include "engine/core/driver_instance.h"
#include "tests/fake_firmware/drive.h"
#include "tests/fake_firmware/network_card.h"
#include "tests/support/firmware_test.h"
#include "uefi/handles.h"
#include "update/net/interfaces.h"
#include "update/net/usb_copy.h"
#include "update/settings.h"

namespace update {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::UnorderedElementsAre;

constexpr char kIndexPath[] = "/pub/VELK/mb/idx/CFL/private/YRN-KESTREL-X-BRIGADE.idx";
constexpr std::string_view kIndex = "<version>1301\r\n<release-date>1/2/2019\r\n<path>\\pub\\new.zip\r\n";
constexpr FixedLink kFixed = {{10, 0, 0, 9}, {255, 255, 255, 0}, {10, 0, 0, 254}, {10, 0, 0, 53}};

class Connection : public FirmwareTest {
 protected:
  Connection() {
    driver_instance.Enter(image);
    card.Publish(kIndexPath, ElementBytes(kIndex));
  }

  // Whether the step succeeded. `seconds` is then how long it took.
  bool Timed(const std::function<bool()>& step, fake::Duration limit = 2min) {
    bool succeeded = false;
    const auto start = Now();
    Run(
        [&] {
          succeeded = step();
          seconds = std::chrono::round<std::chrono::seconds>(Now() - start).count();
        },
        limit);
    return succeeded;
  }

  bool Connect(const LinkSettings& link) {
    return Timed([&] { return !EFI_ERROR(ConnectNetwork(link)); });
  }

  bool FetchIndex() {
    return Timed([] { return FetchLatestRelease().has_value(); });
  }

  void ExpectNothingLeft() {
    EXPECT_FALSE(IsNetworkConnected());
    EXPECT_FALSE(card.DhcpIsRunning());
    EXPECT_EQ(card.ChildCount(), 0u);
    EXPECT_EQ(firmware.events.OpenCount(), events_before);
    EXPECT_EQ(firmware.pool.OutstandingBlocks(), blocks_before);
  }

  fake::NetworkCard card;
  int seconds = 0;
  size_t events_before = firmware.events.OpenCount();
  size_t blocks_before = firmware.pool.OutstandingBlocks();
};

// The copy to USB drives waits for the image's signature, which is checked further up.
TEST_F(Connection, ReleaseSurvivesAClosedConnectionAndIsNotCopiedBeforeItIsVerified) {
  const ByteVector content(20'000, 7);
  card.Publish("/pub/new.zip", fake::Zip("NEW.CAP", content));
  card.closes_after_response = true;
  fake::Drive stick(fake::PartitionPath(fake::UsbPath(1)));
  stick.AddFile(u"NEW.CAP", ByteVector(30'000));

  ASSERT_TRUE(Connect(DhcpLink{}));
  EXPECT_THAT(card.gateways, testing::Each(EFI_IPv4_ADDRESS{10, 0, 0, 1}));
  EXPECT_TRUE(Timed([&] {
    DownloadedRelease download;
    return !EFI_ERROR(DownloadRelease(FetchLatestRelease().value(), {}, download)) &&
           ToVector(download.image) == content && download.copy_name == u"NEW.CAP";
  }));
  EXPECT_EQ(stick.Content(u"NEW.CAP"), ByteVector(30'000));
  Run(DisconnectNetwork);
  ExpectNothingLeft();
}

// The server names the archive and its entry, and decides nothing else of what goes to the user's drives.
TEST_F(Connection, OnlyAnEntryNamedAfterTheAnnouncedArchiveMayBeCopied) {
  constexpr struct {
    const char* entry;
    const char16_t* copy_name;
  } kCases[] = {{"NEW.CAP", u"NEW.CAP"}, {"new.rom", u"new.rom"}, {"NOTES.TXT", u""}, {"NEWER.CAP", u""}};
  ASSERT_TRUE(Connect(DhcpLink{}));
  for (const auto& [entry, copy_name] : kCases) {
    card.Publish("/pub/new.zip", fake::Zip(entry, ByteVector(100, 1)));
    DownloadedRelease download;
    EXPECT_TRUE(
        Timed([&] { return !EFI_ERROR(DownloadRelease(FetchLatestRelease().value(), {}, download)); }));
    EXPECT_EQ(download.copy_name, copy_name) << entry;
  }
}

// Each byte of a trickle would start the wait for the next one afresh. The whole response has a deadline and
// a least rate instead, the user's Esc ends the wait at once, and the server is told that the client is gone.
TEST_F(Connection, SlowResponseIsGivenUpWithinItsBoundsAndTheServerIsTold) {
  const std::string padded_index = std::string(kIndex) + std::string(4000, '\n');
  // Not an archive: the download is over before its content matters.
  card.Publish("/pub/new.zip", ByteVector(3'000'000, 1));
  const struct {
    const char* what;
    bool index;
    size_t pace;
    int cancel_after;
    int seconds;
  } kCases[] = {
      {"a byte a second for the index", true, 1, 0, 10},
      {"an index that takes longer than its deadline", true, 100, 0, 15},
      {"an image below the least rate", false, 1000, 0, 10},
      {"an image that takes longer than its deadline", false, 3000, 0, 15 * 60},
      {"Esc during the download", false, 1, 3, 3},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    card.Publish(kIndexPath, ElementBytes(c.index ? std::string_view(padded_index) : kIndex));
    card.sends_per_second.reset();
    ASSERT_TRUE(Connect(DhcpLink{}));
    std::optional<IndexRecord> release;
    if (!c.index) {
      ASSERT_TRUE(Timed([&] { return (release = FetchLatestRelease()).has_value(); }));
    }
    const size_t resets = card.resets;
    card.sends_per_second = c.pace;
    EFI_STATUS status = EFI_SUCCESS;
    Timed(
        [&] {
          if (c.index) return FetchLatestRelease().has_value() || (status = EFI_TIMEOUT, false);
          const auto start = Now();
          const auto cancelled = [&] {
            return c.cancel_after && Now() - start >= std::chrono::seconds(c.cancel_after);
          };
          DownloadedRelease download;
          status = DownloadRelease(*release, cancelled, download);
          return !EFI_ERROR(status);
        },
        20min);
    EXPECT_EQ(seconds, c.seconds);
    EXPECT_EQ(status, c.cancel_after ? EFI_ABORTED : EFI_TIMEOUT);
    EXPECT_EQ(card.resets, resets + 1);
    EXPECT_EQ(card.drops, 0u);
    ExpectNothingLeft();
  }
  // Ports of the client's own choice, which a reset does not repeat as the driver's count would.
  EXPECT_THAT(card.source_ports, testing::Each(testing::Ge(49152)));
  EXPECT_EQ(std::set(card.source_ports.begin(), card.source_ports.end()).size(), card.source_ports.size());
}

// A file of the copy's name is replaced only by a whole copy, and no other file is touched: on a drive
// without the room, or one that stores a byte wrong, the user's own image stays as it was.
TEST_F(Connection, CopyToUsbDrivesReplacesOnlyItsOwnNameAndOnlyWhenWhole) {
  const ByteVector content(200'000, 7);
  const ByteVector own(3'000, 9);
  fake::Drive first(fake::PartitionPath(fake::UsbPath(1)));
  fake::Drive full(fake::PartitionPath(fake::UsbPath(2)));
  fake::Drive second(fake::PartitionPath(fake::UsbPath(3)));
  fake::Drive garbling(fake::PartitionPath(fake::UsbPath(4)));
  fake::Drive disk(fake::PartitionPath(fake::SataPath(0)));
  full.AddFile(u"NEW.CAP", own);
  full.capacity = 10'000;
  // Far into the file, past what a check that reads it back in pieces takes first.
  garbling.AddFile(u"NEW.CAP", own);
  garbling.garbled_offset = content.size() - 1;
  second.AddFile(u"NEW.CAP", ByteVector(30'000));
  second.AddFile(u"NOTES.TXT", ByteVector{1, 2, 3});

  Run([&] { CopyFileToUSB(u"NEW.CAP", content); });
  EXPECT_THAT(first.Files(), ElementsAre(u"\\NEW.CAP"));
  EXPECT_EQ(first.Content(u"NEW.CAP"), content);
  EXPECT_THAT(second.Files(), UnorderedElementsAre(u"\\NEW.CAP", u"\\NOTES.TXT"));
  EXPECT_EQ(second.Content(u"NEW.CAP"), content);
  EXPECT_EQ(second.Content(u"NOTES.TXT"), (ByteVector{1, 2, 3}));
  EXPECT_THAT(full.Files(), ElementsAre(u"\\NEW.CAP"));
  EXPECT_EQ(full.Content(u"NEW.CAP"), own);
  EXPECT_THAT(garbling.Files(), ElementsAre(u"\\NEW.CAP"));
  EXPECT_EQ(garbling.Content(u"NEW.CAP"), own);
  EXPECT_THAT(disk.Files(), testing::IsEmpty());
  EXPECT_EQ(first.OpenCount() + second.OpenCount() + full.OpenCount() + garbling.OpenCount(), 0u);
}

TEST_F(Connection, DhcpIsRestartedOnce) {
  card.dhcp_answers_after.reset();
  EXPECT_FALSE(Connect(DhcpLink{}));
  EXPECT_EQ(seconds, 20);
  ExpectNothingLeft();

  card.dhcp_answers_after = 12s;
  EXPECT_TRUE(Connect(DhcpLink{}));
}

TEST_F(Connection, LeaseOfAnAddressThatNothingCanReachIsRefused) {
  // The last one is the lease's own gateway, as a router that offers its own address gives.
  for (const EFI_IPv4_ADDRESS address :
       {EFI_IPv4_ADDRESS{0, 0, 0, 0}, EFI_IPv4_ADDRESS{127, 0, 0, 1}, EFI_IPv4_ADDRESS{224, 0, 0, 1},
        EFI_IPv4_ADDRESS{255, 255, 255, 255}, EFI_IPv4_ADDRESS{10, 0, 0, 1}}) {
    card.lease_address = address;
    EXPECT_FALSE(Connect(DhcpLink{})) << int{address.Addr[0]};
    EXPECT_THAT(card.asked_name_servers, testing::IsEmpty());
    ExpectNothingLeft();
  }
}

TEST_F(Connection, SecondControllerIsTriedOnlyWhenThereAreExactlyTwo) {
  card.dhcp_answers_after.reset();
  card.name_server = {};
  fake::NetworkCard second;
  EXPECT_TRUE(Connect(DhcpLink{}));
  EXPECT_TRUE(Connect(kFixed));
  EXPECT_FALSE(second.DhcpIsRunning());

  const fake::NetworkCard third;
  EXPECT_FALSE(Connect(DhcpLink{}));
}

TEST_F(Connection, SilentNameServerIsReplacedByTheFallbackTwice) {
  card.name_server = {};
  EXPECT_FALSE(Connect(kFixed));
  EXPECT_THAT(card.asked_name_servers,
              ElementsAre(kFixed.dns_server, kFallbackDnsServer, kFallbackDnsServer));
  EXPECT_EQ(seconds, 6);
  ExpectNothingLeft();

  card.name_server = kFallbackDnsServer;
  EXPECT_TRUE(Connect(kFixed));
  EXPECT_EQ(seconds, 2);
}

TEST_F(Connection, StalledOrCutResponseEndsTheConnection) {
  card.responses[kIndexPath].pop_back();
  for (const bool cut : {false, true}) {
    card.closes_after_response = cut;
    ASSERT_TRUE(Connect(DhcpLink{}));
    EXPECT_FALSE(FetchIndex());
    EXPECT_EQ(seconds, cut ? 0 : 10);
    ExpectNothingLeft();
    EXPECT_EQ(card.drops, 0u);
  }
  EXPECT_EQ(card.requests.size(), 2u);
}

// A network's sign-in portal answers every request with its page, which says nothing of the releases.
TEST_F(Connection, PageThatIsNoIndexIsAFailure) {
  card.Publish(kIndexPath, ElementBytes(std::string_view("<html>Sign in to this network</html>")));
  ASSERT_TRUE(Connect(DhcpLink{}));
  EXPECT_FALSE(FetchIndex());
  ExpectNothingLeft();
}

TEST_F(Connection, UnansweredCloseIsGivenUp) {
  card.answers_close = false;
  ASSERT_TRUE(Connect(kFixed));
  Timed([] { return DisconnectNetwork(), true; });
  EXPECT_EQ(seconds, 10);
  EXPECT_EQ(card.resets, 1u);
  ExpectNothingLeft();
}

TEST_F(Connection, LineWithoutAConcentratorGetsSixPadis) {
  EXPECT_FALSE(Connect(PppoeLink{u"user", u"secret"}));
  EXPECT_EQ(seconds, 3);
  EXPECT_EQ(card.frames.size(), 6u);
  ExpectNothingLeft();
}

TEST_F(Connection, FlagChoosesTheOtherServerAndIndex) {
  firmware.variables.Set(u"FTMActiveFlag", "4034591C-48EA-4CDC-864F-E7CB61CFD0F2"_guid, ByteVector{0});
  ASSERT_TRUE(Connect(kFixed));
  EXPECT_FALSE(FetchIndex());
  EXPECT_THAT(card.requests,
              ElementsAre(testing::AllOf(HasSubstr(" /pub/VELK/mb/idx/Z3/YRN-KESTREL-X-BRIGADE.idx "),
                                         HasSubstr(kAlternateUpdateServerHostName))));
}

TEST_F(Connection, InterfacesServeOtherCallersToo) {
  card.Publish("/plain", ByteVector{1, 2, 3});
  fake::Drive stick(fake::PartitionPath(fake::UsbPath(1)));
  ASSERT_TRUE(Connect(kFixed));
  auto* download = uefi::Locate<VELK_DOWNLOAD_FILE_PROTOCOL>();
  EXPECT_EQ(download->Download_File(download, "host", "/plain", false, true, nullptr, nullptr), EFI_SUCCESS);
  EXPECT_EQ(stick.Content(u"Download.zip"), (ByteVector{1, 2, 3}));

  // Without a controller nothing is made, and the connection stays as it was.
  Run([] {
    auto* cable = uefi::Locate<VELK_CABLE_PROTOCOL>();
    auto* dns = uefi::Locate<VELK_DNS_PROTOCOL>();
    auto* http = uefi::Locate<VELK_HTTP_PROTOCOL>();
    EFI_IP4_IPCONFIG_DATA lease{};
    EXPECT_EQ(cable->Start(cable, nullptr, &lease), EFI_ABORTED);
    EXPECT_EQ(dns->DNSConnect(dns, nullptr, nullptr, nullptr), EFI_ABORTED);
    EXPECT_EQ(http->HTTPConnect(http, nullptr, nullptr, nullptr), EFI_ABORTED);
  });
  EXPECT_TRUE(IsNetworkConnected());

  // The login lies where a caller of the interface writes it, and the service says how it asks for the link.
  PPPOE_CONFIG configuration = {.Login_Name = {"user"}, .Login_Password = {"secret"}};
  Run([&] {
    auto* pppoe = uefi::Locate<VELK_PPPOE_PROTOCOL>();
    size_t count = 0;
    EFI_HANDLE* controllers = nullptr;
    ASSERT_EQ(pppoe->DeviceHandle(pppoe, &count, &controllers), EFI_SUCCESS);
    const uefi::PoolPtr<EFI_HANDLE> owner(controllers);
    PppoeService* service = nullptr;
    ASSERT_EQ(pppoe->PPPOEInit(pppoe, controllers[0], &service, &configuration), EFI_SUCCESS);
    pppoe->PPPOE_Stop(pppoe, service);
  });
  EXPECT_EQ(std::string_view(configuration.ServiceName, configuration.ServiceNameLength), "BIOS");
  EXPECT_EQ(configuration.NameLength, 4);
  EXPECT_EQ(configuration.PasswordLength, 6);
  EXPECT_EQ(configuration.MRU, 1492);
  EXPECT_EQ(configuration.MruFlag, 1);
  EXPECT_EQ(configuration.ConfigRequestLength, 14);

  EFI_IPv4_ADDRESS address{};
  for (const char16_t* text : {u"1.2.3.4", u"9.9.9.256", u"9.9.9", u"9..9.9"}) {
    EXPECT_EQ(uefi::Locate<VELK_HTTP_PROTOCOL>()->HTTP_StrToIp(text, &address), EFI_SUCCESS);
    EXPECT_EQ(address, (EFI_IPv4_ADDRESS{1, 2, 3, 4}));
  }
}

}  // namespace
}  // namespace update
