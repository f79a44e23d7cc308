#include "update/net/pppoe_client.h"

#include <algorithm>

#include "update/net/trace.h"

namespace update {
namespace {

constexpr std::string_view kServiceName = "BIOS";
// Five more requests, one a tick: a concentrator on the line answers the first at once.
constexpr size_t kMaxRetries = 5;

bool NamesOurService(const DiscoveryTags& tags) {
  return std::ranges::any_of(tags.service_names,
                             [](ByteSpan name) { return std::ranges::equal(name, kServiceName); });
}

}  // namespace

void CompletePppoeConfiguration(PPPOE_CONFIG& configuration) {
  constexpr uint16_t kFirstLcpRequestLength = 14;  // the header, the MRU and the magic number
  const auto length = [](const PPPOE_CONFIG::Login& text) {
    return static_cast<uint8_t>(strnlen(text.data(), PPPOE_CONFIG::kMaxLoginLength));
  };
  configuration.ServiceName = kServiceName.data();
  configuration.ServiceNameLength = kServiceName.size();
  configuration.ConfigRequestLength = kFirstLcpRequestLength;
  configuration.MRU = kPppoeMru;
  configuration.MruFlag = 1;
  configuration.AccmFlag = 0;
  configuration.NameLength = length(configuration.Login_Name);
  configuration.PasswordLength = length(configuration.Login_Password);
}

PppoeClient::PppoeClient(Output output, EthernetAddress own_address, const PPPOE_CONFIG& configuration)
    : output_(std::move(output)), own_address_(own_address), configuration_(configuration) {}

PppoeClient::~PppoeClient() { uefi::Wipe(MutableBytesOf(configuration_)); }

void PppoeClient::StartDiscovery() {
  PPPOETerminate();
  state_ = State::kPadiSent;
  SendDiscoveryRequest();
}

void PppoeClient::PPPOETerminate() {
  if (state_ == State::kIdle) return;
  DebugPrint("PPPOETerminate\n");
  if (state_ == State::kSession) PPPOE_Send_Frame(PppoeCode::kPadt, {});
  state_ = State::kIdle;
  retry_count_ = 0;
  ac_address_ = kBroadcastAddress;
  ac_cookie_.clear();
  session_id_ = 0;
}

void PppoeClient::PPPOE_TimerHandler() {
  if (state_ == State::kSession) ppp_->Tick();
  if (!IsDiscovering()) return;
  if (retry_count_++ < kMaxRetries) return SendDiscoveryRequest();
  DebugPrint("PPPOE Debug Message:%a retries exceeded\n", state_ == State::kPadiSent ? "PADI" : "PADR");
  PPPOETerminate();
}

PppoeEncapsulationBlock PppoeClient::Encapsulation() const {
  return {.Enabled = true,
          .ClientAddress = own_address_,
          .ServerAddress = ac_address_,
          .EtherType = kEtherTypePppoeSession,
          .VersionAndType = kPppoeVersionAndType,
          .SessionId = __builtin_bswap16(session_id_),
          .PppProtocol = kPppProtocolIp};
}

void PppoeClient::PPPOE_Send_Frame(PppoeCode code, ByteSpan payload) {
  const uint16_t ether_type =
      code == PppoeCode::kSessionData ? kEtherTypePppoeSession : kEtherTypePppoeDiscovery;
  const PppoeFrame frame = {{ac_address_, own_address_, ether_type}, code, session_id_, payload};
  TracePppoeFrame("PPPOE_Send_Frame", frame);
  output_(BuildPppoeFrame(frame));
}

// The PADI to everyone, or the PADR to the concentrator that has made an offer.
void PppoeClient::SendDiscoveryRequest() {
  DebugPrint(state_ == State::kPadiSent ? "PPPOE PADI\n" : "PPPOE PADR\n");
  ByteWriter tags;
  PPPOE_AddTag(tags, PppoeTag::kServiceName, ElementBytes(kServiceName));
  PPPOE_AddTag(tags, PppoeTag::kHostUniq, BytesOf(++host_uniq_));
  if (!ac_cookie_.empty()) PPPOE_AddTag(tags, PppoeTag::kAcCookie, ac_cookie_);
  PPPOE_Send_Frame(state_ == State::kPadiSent ? PppoeCode::kPadi : PppoeCode::kPadr, tags.bytes());
}

void PppoeClient::SendPpp(PppProtocol protocol, ByteSpan packet) {
  ByteVector payload = ByteWriter().BigU16(static_cast<uint16_t>(protocol)).Bytes(packet).Take();
  PPPOE_Send_Frame(PppoeCode::kSessionData, payload);
  uefi::Wipe(payload);
}

void PppoeClient::Receive_PPPOE_Frame(const EthernetHeader& ethernet, ByteSpan data) {
  const auto frame = ParsePppoeFrame(ethernet, data);
  if (!frame) return DebugPrint("Packet is Invalid\n");
  TracePppoeFrame("Receive_PPPOE_Frame", *frame);
  if (ethernet.destination != own_address_) return DebugPrint("Packet is not directly for us\n");
  // Anybody may make an offer; from then on only the one whose offer we took is heard.
  if (state_ != State::kPadiSent && ethernet.source != ac_address_) {
    return DebugPrint("Packet not from expected server\n");
  }
  ethernet.ether_type == kEtherTypePppoeDiscovery ? PPPOE_ReceiveDiscovery(*frame)
                                                  : PPPOE_ReceiveSession(*frame);
}

void PppoeClient::PPPOE_ReceiveDiscovery(const PppoeFrame& frame) {
  const auto tags = ParseDiscoveryTags(frame.payload);
  if (!tags) return;
  if (frame.code == PppoeCode::kPado && state_ == State::kPadiSent) {
    PPPOE_ReceivePADO(frame, *tags);
  } else if (frame.code == PppoeCode::kPads && state_ == State::kPadrSent) {
    PPPOE_ReceivePADS(frame, *tags);
  } else if (frame.code == PppoeCode::kPadt && state_ == State::kSession) {
    DebugPrint("PPPOEReceivePADT\n");
    if (frame.session_id == session_id_) state_ = State::kEndedByPeer;
  } else {
    DebugPrint("State Error: %d\n", state_);
  }
}

// The counter stays below 256, so its first byte tells the requests apart.
bool PppoeClient::GrantsLastRequest(const DiscoveryTags& tags) const {
  if (!tags.host_uniq || tags.host_uniq->size() != sizeof(host_uniq_)) {
    DebugPrint("HaveHostUniq = 0\n");
  } else if (tags.host_uniq->front() != static_cast<uint8_t>(host_uniq_)) {
    DebugPrint("wrong Host-Uniq: 0x%x\n", tags.host_uniq->front());
  } else if (tags.error) {
    DebugPrint("ErrorType: %a\n", tags.error);
  } else {
    return true;
  }
  return false;
}

void PppoeClient::PPPOE_ReceivePADO(const PppoeFrame& frame, const DiscoveryTags& tags) {
  DebugPrint("PPPOE Receive PADO\n");
  if (frame.session_id != 0) return DebugPrint("PADO with nonzero session id\n");
  if (!tags.ac_name) return DebugPrint("ACName == NULL\n");
  if (!GrantsLastRequest(tags)) return;
  if (!NamesOurService(tags)) return DebugPrint("CheckPassFlag = %x\n", false);

  ac_address_ = frame.ethernet.source;
  ac_cookie_ = ToVector(tags.ac_cookie.value_or(ByteSpan()));
  state_ = State::kPadrSent;
  // Only now: a concentrator that keeps making useless offers must not keep us asking.
  retry_count_ = 0;
  SendDiscoveryRequest();
}

void PppoeClient::PPPOE_ReceivePADS(const PppoeFrame& frame, const DiscoveryTags& tags) {
  DebugPrint("PPPOE Receive PADS\n");
  if (!GrantsLastRequest(tags) || tags.service_names.empty() || frame.session_id == 0) return;

  session_id_ = frame.session_id;
  state_ = State::kSession;
  if (!NamesOurService(tags)) return PPPOETerminate();
  ppp_.emplace([this](PppProtocol protocol, ByteSpan packet) { SendPpp(protocol, packet); }, configuration_);
}

void PppoeClient::PPPOE_ReceiveSession(const PppoeFrame& frame) {
  if (frame.code != PppoeCode::kSessionData) return DebugPrint("Session stage packet with non-0 code\n");
  if (state_ != State::kSession || frame.session_id != session_id_)
    return DebugPrint("Session id is no match\n");
  ppp_->PPP_Interpret(frame.payload);
}

}  // namespace update
