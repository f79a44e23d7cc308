// The PPPoE client's protocol: it finds an access concentrator, and runs PPP in the session that it gets.
// Frames and clock ticks are fed in from outside; nothing here waits.
#pragma once

#include "update/net/ppp_session.h"
#include "update/net/pppoe_frame.h"

namespace update {

// Fills in the fields of a caller's configuration that say how this client asks for the link.
void CompletePppoeConfiguration(PPPOE_CONFIG& configuration);

class PppoeClient {
 public:
  enum class State { kIdle, kPadiSent, kPadrSent, kSession, kEndedByPeer };

  // Takes over a whole frame, and wipes it once it has been sent.
  using Output = std::function<void(ByteVector frame)>;

  PppoeClient(Output output, EthernetAddress own_address, const PPPOE_CONFIG& configuration);
  PppoeClient(const PppoeClient&) = delete;
  PppoeClient& operator=(const PppoeClient&) = delete;
  ~PppoeClient();

  // Ends in a session or, when that fails, idle.
  void StartDiscovery();

  // `data` is what follows the Ethernet header.
  void Receive_PPPOE_Frame(const EthernetHeader& ethernet, ByteSpan data);

  // To be called every `PppSession::kTickMilliseconds`.
  void PPPOE_TimerHandler();

  // Tells the concentrator that the session is over, if there is one.
  void PPPOETerminate();

  State state() const { return state_; }
  bool IsDiscovering() const { return state_ == State::kPadiSent || state_ == State::kPadrSent; }

  // Null outside a session.
  PppSession* ppp() { return state_ == State::kSession ? &*ppp_ : nullptr; }

  // What the platform's IP driver needs to know of the session.
  PppoeEncapsulationBlock Encapsulation() const;

 private:
  void PPPOE_Send_Frame(PppoeCode code, ByteSpan payload);
  void SendDiscoveryRequest();
  void SendPpp(PppProtocol protocol, ByteSpan packet);

  void PPPOE_ReceiveDiscovery(const PppoeFrame& frame);
  void PPPOE_ReceivePADO(const PppoeFrame& frame, const DiscoveryTags& tags);
  void PPPOE_ReceivePADS(const PppoeFrame& frame, const DiscoveryTags& tags);
  void PPPOE_ReceiveSession(const PppoeFrame& frame);
  bool GrantsLastRequest(const DiscoveryTags& tags) const;

  Output output_;
  EthernetAddress own_address_;
  PPPOE_CONFIG configuration_;

  State state_ = State::kIdle;
  size_t retry_count_ = 0;
  uint32_t host_uniq_ = 0;
  EthernetAddress ac_address_ = kBroadcastAddress;
  ByteVector ac_cookie_;
  uint16_t session_id_ = 0;
  std::optional<PppSession> ppp_;
};

}  // namespace update
