// The PPPoE client against the peers that a well-behaved pppd is not: silent, lossy, picky or hostile.
#include <gmock/gmock.h>

#include "tests/host/update/net/hex.h"
#include "tests/support/firmware_test.h"
#include "update/net/pppoe_client.h"

namespace update {
namespace {

using Outcome = PppSession::Outcome;
using State = PppoeClient::State;
using Packets = std::vector<std::string>;

constexpr EthernetAddress kOwn = {2, 0, 0, 0, 0, 1};
constexpr EthernetAddress kConcentrator = {2, 0, 0, 0, 0, 2};
constexpr EthernetAddress kStranger = {2, 0, 0, 0, 0, 3};
constexpr uint16_t kSession = 0x0107;

const std::string kService = "0101 0004 42494F53";
const std::string kAcName = "0102 0002 4143";
const std::string kWishes = "0306 00000000 8106 00000000 8306 00000000";

std::string HostUniq(int count) { return "0103 0004 0" + std::to_string(count) + "000000"; }

// The payloads sent are these patterns, in which blanks do not count.
auto Are(Packets patterns) {
  std::vector<testing::Matcher<std::string>> matchers;
  for (std::string& pattern : patterns) {
    std::erase(pattern, ' ');
    matchers.push_back(testing::MatchesRegex(pattern));
  }
  return testing::ElementsAreArray(matchers);
}

class Pppoe : public FirmwareTest {
 protected:
  // Each of these returns the payloads that the client sends in reply.
  Packets Discovery(PppoeCode code, uint16_t session, const std::string& tags,
                    EthernetAddress from = kConcentrator) {
    return Deliver({{kOwn, from, kEtherTypePppoeDiscovery}, code, session, FromHex(tags)});
  }

  Packets Ppp(const std::string& payload, EthernetAddress from = kConcentrator, uint16_t session = kSession) {
    return Deliver(
        {{kOwn, from, kEtherTypePppoeSession}, PppoeCode::kSessionData, session, FromHex(payload)});
  }

  Packets Ticks(int count) {
    while (count-- > 0) client.PPPOE_TimerHandler();
    return std::exchange(sent, {});
  }

  Packets Deliver(const PppoeFrame& frame) {
    client.Receive_PPPOE_Frame(frame.ethernet,
                               ByteSpan(BuildPppoeFrame(frame)).subspan(sizeof(EthernetHeader)));
    return std::exchange(sent, {});
  }

  void Discover() {
    client.StartDiscovery();
    Discovery(PppoeCode::kPado, 0, kService + kAcName + HostUniq(1));
    Discovery(PppoeCode::kPads, kSession, kService + HostUniq(2));
    client.ppp()->Start();
    ASSERT_THAT(Ticks(0), Are({"C021 01 01 000E 0104 05D4 0506 ........"}));
  }

  // Acknowledges the client's request, and makes one of our own.
  Packets OpenLink(const std::string& request) {
    Discover();
    Ppp("C021 02 01 0004");
    const Packets replies = Ppp("C021 01 20" + request);
    return {replies.begin() + 1, replies.end()};
  }

  Outcome Result() { return client.ppp()->outcome(); }

  // The trace goes to whoever reads the platform's debug output: the login is neither its text nor its bytes.
  void ExpectTheTraceKeepsTheLogin() {
    ASSERT_FALSE(firmware.machine.debug_lines.empty());
    for (std::string line : firmware.machine.debug_lines) {
      std::erase(line, ' ');
      std::ranges::transform(line, line.begin(), [](char c) { return std::tolower(c); });
      for (const char* secret : {"user", "secret", "75736572", "736563726574"}) {
        EXPECT_THAT(line, testing::Not(testing::HasSubstr(secret))) << line;
      }
    }
  }

  Packets sent;
  PppoeClient client{[this](ByteVector frame) { sent.push_back(HexOf(ByteSpan(frame).subspan(20))); },
                     kOwn,
                     {.Login_Name = {"user"}, .Login_Password = {"secret"}}};
};

TEST_F(Pppoe, UselessOffersNeitherCountNorProlongDiscovery) {
  client.StartDiscovery();
  EXPECT_THAT(Ticks(0), Are({kService + HostUniq(1)}));
  for (int attempt = 1; attempt <= 6; ++attempt) {
    ASSERT_EQ(client.state(), State::kPadiSent);
    const std::string fresh = HostUniq(attempt);
    for (const std::string& tags :
         {kService + kAcName, kService + fresh, kService + kAcName + HostUniq(attempt - 1),
          "0101 0000" + kAcName + fresh, kService + kAcName + fresh + "0202 0000",
          kService + kAcName + fresh + "0104 0009 00", kService + kAcName + fresh + "00"}) {
      EXPECT_THAT(Discovery(PppoeCode::kPado, 0, tags), Are({})) << tags;
    }
    EXPECT_EQ(Ticks(1).size(), attempt < 6 ? 1u : 0u);
  }
  EXPECT_EQ(client.state(), State::kIdle);
}

TEST_F(Pppoe, OnlyTheChosenConcentratorOpensAndEndsTheSession) {
  const std::string cookie = "0104 0064" + std::string(200, 'C');
  client.StartDiscovery();
  Ticks(2);
  EXPECT_THAT(Discovery(PppoeCode::kPado, 0, kService + kAcName + HostUniq(3) + cookie),
              Are({kService + HostUniq(4) + cookie}));
  EXPECT_EQ(Ticks(5).size(), 5u);

  Discovery(PppoeCode::kPads, kSession, kService + HostUniq(9), kStranger);
  EXPECT_EQ(client.state(), State::kPadrSent);
  Discovery(PppoeCode::kPads, kSession, kService + "0101 0001 58" + HostUniq(9));
  EXPECT_EQ(HexOf(ByteSpan(BytesOf(client.Encapsulation())).subspan(28)),
            HexOf(FromHex("01 020000000001 020000000002 00 6488 11 00 0107 2100 0000")));

  EXPECT_THAT(Ppp("C021 01 01 0004", kStranger), Are({}));
  EXPECT_THAT(Ppp("C021 01 01 0004", kConcentrator, kSession + 1), Are({}));
  Discovery(PppoeCode::kPadt, kSession, "", kStranger);
  Discovery(PppoeCode::kPadt, kSession + 1, "");
  EXPECT_EQ(client.state(), State::kSession);
  Discovery(PppoeCode::kPadt, kSession, "");
  EXPECT_EQ(client.state(), State::kEndedByPeer);
}

TEST_F(Pppoe, LcpAnswersEachKindOfPacket) {
  Discover();
  const std::pair<std::string, Packets> cases[] = {
      {"C021 01 10 0009 0305 C22380", {"C021 03 10 0009 0305 C22305"}},
      {"C021 01 11 000B 0304 C227 0D03 06", {"C021 03 11 0008 0304 C023"}},
      {"C021 01 12 000B 0104 05D4 0D03 06", {"C021 04 12 0007 0D03 06"}},
      {"C021 01 13 0008 0104 05D4 FFFF", {"C021 02 13 0008 0104 05D4"}},
      {"C021 01 14 0006 0100", {}},
      {"C021 01 15 0008 0108 05D4", {}},
      {"C021 09 16 0400 00000000", {}},
      {"C021 09 17 000A 11111111 ABCD", {"C021 0A 17 000A ........ ABCD"}},
      {"C021 0C 18 0005 EE", {"C021 07 18 0009 0C 18 0005 EE"}},
      {"8057 01 19 0004", {"C021 08 19 000A 8057 01 19 0004"}},
      {"0021 4500", {}},
      {"C021 04 7F 0008 0104 05D4", {}},
      {"C021 03 01 0008 0104 0578", {"C021 01 02 000E 0104 0578 0506 ........"}},
      {"C021 04 02 000A 0506 00000000", {"C021 01 03 0008 0104 0578"}},
  };
  for (const auto& [packet, replies] : cases) EXPECT_THAT(Ppp(packet), Are(replies)) << packet;
}

TEST_F(Pppoe, SilentLinkIsAskedAgainAndGivenUpAfterTenSeconds) {
  Discover();
  EXPECT_EQ(Ticks(19).size(), 4u);
  EXPECT_EQ(Result(), Outcome::kPending);
  Ticks(1);
  EXPECT_EQ(Result(), Outcome::kLcpFailed);
}

TEST_F(Pppoe, PapRequestIsRepeatedUntilTheTimeOut) {
  EXPECT_THAT(OpenLink("0008 0304 C023"), Are({"C023 01 02 0010 04 75736572 06 736563726574"}));
  EXPECT_THAT(Ppp("C223 03 01 0004"), Are({}));
  EXPECT_THAT(Ticks(4), Are({"C023 01 03 0010 .*"}));
  Ticks(16);
  EXPECT_EQ(Result(), Outcome::kPapRefused);
  ExpectTheTraceKeepsTheLogin();
}

TEST_F(Pppoe, ChapThenAddressesFromAPeerWithoutASecondNameServer) {
  EXPECT_THAT(OpenLink("0009 0305 C22305"), Are({}));
  EXPECT_THAT(Ppp("C223 01 12 000D 09 0102030405060708"), Are({}));
  const std::string response = "C223 02 12 0019 10 5C4290A88D9A80A2870B99A0CE5714E1 75736572";
  EXPECT_THAT(Ppp("C223 01 12 000F 08 0102030405060708 4143"), Are({response}));
  EXPECT_THAT(Ticks(4), Are({response}));

  EXPECT_THAT(Ppp("C223 03 12 0004"), Are({"8021 01 02 0016" + kWishes}));
  EXPECT_THAT(Ppp("8021 04 02 000A 8306 00000000"), Are({"8021 01 03 0010 0306 00000000 8106 00000000"}));
  const std::string offer = "0306 0A000002 8106 0A000035";
  EXPECT_THAT(Ppp("8021 03 03 0010" + offer), Are({"8021 01 04 0010" + offer}));
  Ppp("8021 02 04 0010" + offer);
  EXPECT_THAT(Ppp("8021 01 30 0010 0306 0A000001 8106 00000000"), Are({"8021 04 30 000A 8106 00000000"}));
  EXPECT_EQ(Result(), Outcome::kPending);
  // The peer's own address comes last, and must not become ours.
  EXPECT_THAT(Ppp("8021 01 31 000A 0306 0A000001"), Are({"8021 02 31 000A 0306 0A000001"}));
  EXPECT_EQ(Result(), Outcome::kConfigured);
  EXPECT_EQ(HexOf(BytesOf(client.ppp()->ipcp().address())), "0A000002");
  EXPECT_EQ(HexOf(BytesOf(client.ppp()->ipcp().primary_dns())), "0A000035");
  ExpectTheTraceKeepsTheLogin();
}

TEST_F(Pppoe, RejectedAddressEndsASessionWithoutLogin) {
  EXPECT_THAT(OpenLink("0004"), Are({"8021 01 02 0016" + kWishes}));
  Ppp("8021 04 02 000A 0306 00000000");
  EXPECT_EQ(Result(), Outcome::kIpcpFailed);
}

TEST_F(Pppoe, PeerThatKeepsRenegotiatingIsGivenUpToo) {
  OpenLink("0004");
  for (int tick = 0; tick < 20; ++tick) {
    const std::string identifier = Ppp("C021 01 21 0004").front().substr(6, 2);
    Ppp("C021 02" + identifier + "0004");
    Ticks(1);
  }
  EXPECT_EQ(Result(), Outcome::kIpcpFailed);
}

}  // namespace
}  // namespace update
