#include "update/net/ppp_session.h"

#include "update/net/transport.h"

namespace update {
namespace {

constexpr uint64_t kTick = uefi::Milliseconds(PppSession::kTickMilliseconds);
constexpr size_t kRestartTicks = uefi::Seconds(2) / kTick;
constexpr size_t kTimeoutTicks = kNetworkTimeout / kTick;

constexpr uint8_t kCompressedIpProtocol = 0x21;

std::string_view TextOf(const PPPOE_CONFIG::Login& field) {
  const std::string_view text(field.data(), PPPOE_CONFIG::kMaxLoginLength);
  return text.substr(0, text.find('\0'));
}

}  // namespace

PppSession::PppSession(PppChannel::Output output, const PPPOE_CONFIG& configuration)
    : channel_(std::move(output)),
      lcp_(channel_),
      authentication_(channel_, TextOf(configuration.Login_Name), TextOf(configuration.Login_Password)),
      ipcp_(channel_, configuration.PrimaryDns, configuration.SecondaryDns) {
  lcp_.Listen();
}

void PppSession::Start() {
  if (phase_ != Phase::kNotStarted) return;
  DebugPrint("!!PPP LCP Configure Request!!\n");
  Enter(Phase::kLink);
  PPP_CheckOutput();
}

void PppSession::PPP_Interpret(ByteSpan payload) {
  ByteReader in(payload);
  const PppProtocol protocol{in.BigU16()};
  // IP packets are for the platform's driver.
  if (!in.ok() || protocol == PppProtocol::kIp || payload[0] == kCompressedIpProtocol) return;

  const auto packet = ParsePppPacket(in.Rest());
  switch (protocol) {
    case PppProtocol::kLcp:
      if (packet) lcp_.Receive(*packet);
      DebugPrint("LCPCurrentState = %x\n", lcp_.state());
      break;
    case PppProtocol::kPap:
    case PppProtocol::kChap:
      if (packet && phase_ >= Phase::kLogin) authentication_.Receive(protocol, *packet);
      break;
    case PppProtocol::kIpcp:
      if (packet && phase_ == Phase::kNetwork) ipcp_.Receive(*packet);
      DebugPrint("#1 IPCPPtr->IPCPCurrentState = %d\n", ipcp_.state());
      break;
    default:
      lcp_.LCP_Send_Protocol_Reject(payload);
  }
  Advance();
}

void PppSession::Tick() {
  if (phase_ == Phase::kNotStarted) return;
  if (++ticks_without_progress_ % kRestartTicks == 0 && outcome_ == Outcome::kPending) PPP_CheckOutput();
  Advance();
}

void PppSession::PPP_CheckOutput() {
  if (phase_ == Phase::kLink) lcp_.Restart();
  if (phase_ == Phase::kLogin) authentication_.Restart();
  if (phase_ == Phase::kNetwork) ipcp_.Restart();
}

// Runs after every packet, so that the next phase is ready for the packet that follows.
void PppSession::Advance() {
  if (phase_ == Phase::kNotStarted) return;
  // A concentrator that hands the session on to a provider negotiates the link anew.
  if (!lcp_.IsOpened()) Enter(Phase::kLink);

  if (phase_ == Phase::kLink && lcp_.IsOpened()) {
    DebugPrint("Set LCPCurrentState to OPENED\n");
    Enter(Phase::kLogin);
    authentication_.Start(lcp_.authentication());
  }
  if (phase_ == Phase::kLogin && authentication_.verdict() == Authentication::Verdict::kAccepted) {
    DebugPrint("Authentication Success\n!!PPP IPCP Configure Request!!\n");
    Enter(Phase::kNetwork);
    ipcp_.Listen();
    PPP_CheckOutput();
  }
  if (outcome_ == Outcome::kPending) outcome_ = Judge();
}

// Only a phase not reached before counts as progress; otherwise a peer could keep us going in circles.
void PppSession::Enter(Phase phase) {
  phase_ = phase;
  if (phase <= furthest_phase_) return;
  furthest_phase_ = phase;
  ticks_without_progress_ = 0;
}

PppSession::Outcome PppSession::Judge() const {
  const bool timed_out = ticks_without_progress_ >= kTimeoutTicks;
  if (phase_ == Phase::kLink) {
    return timed_out || lcp_.state() == Negotiation::State::kStopped ? Outcome::kLcpFailed
                                                                     : Outcome::kPending;
  }
  if (phase_ == Phase::kLogin) {
    if (!timed_out && authentication_.verdict() == Authentication::Verdict::kPending)
      return Outcome::kPending;
    return lcp_.authentication() == PppProtocol::kPap ? Outcome::kPapRefused : Outcome::kChapRefused;
  }
  if (ipcp_.IsOpened()) return ipcp_.address().IsZero() ? Outcome::kIpcpFailed : Outcome::kConfigured;
  return timed_out || ipcp_.state() == Negotiation::State::kStopped ? Outcome::kIpcpFailed
                                                                    : Outcome::kPending;
}

}  // namespace update
