// PPP's option negotiation automaton (RFC 1661), which LCP and IPCP share.
#pragma once

#include "update/net/ppp_packet.h"

namespace update {

class Negotiation {
 public:
  // The standard's numbers. A client that never opens or closes a link of its own accord needs no others.
  enum class State : uint8_t {
    kInitial = 0,
    kStopped = 3,
    kStopping = 5,
    kRequestSent,
    kAckReceived,
    kAckSent,
    kOpened,
  };

  State state() const { return state_; }
  bool IsOpened() const { return state_ == State::kOpened; }

  // From now on the peer's requests are answered.
  void Listen() { state_ = State::kRequestSent; }

  // Sends our first request, or the same again when the peer has not done its part.
  void Restart();

  void Receive(const PppPacket& packet);

 protected:
  enum Code : uint8_t {
    kConfigureRequest = 1,
    kConfigureAck,
    kConfigureNak,
    kConfigureReject,
    kTerminateRequest,
    kTerminateAck,
    kCodeReject,
    kProtocolReject,
    kEchoRequest,
    kEchoReply,
    kDiscardRequest,
  };

  // What is wrong with a peer's request; with both empty, it is acknowledged.
  struct Objections {
    ByteWriter proposed;
    ByteWriter rejected;
  };

  Negotiation(PppChannel& channel, PppProtocol protocol) : channel_(channel), protocol_(protocol) {}
  ~Negotiation() = default;

  virtual ByteVector RequestedOptions() = 0;
  virtual Objections CheckRequest(const PppOptions& options) = 0;
  virtual void TakeProposal(const PppOption& option) = 0;
  // False when the protocol is of no use without the option.
  virtual bool GiveUp(const PppOption& option) = 0;
  // For the codes from Code-Reject on. False has the packet rejected.
  virtual bool ReceiveOther(const PppPacket&) { return false; }

  bool IsNegotiatingOrOpened() const { return state_ >= State::kRequestSent; }
  void Reply(const PppPacket& packet, Code code, ByteSpan data);
  void Abandon();

 private:
  void SendRequest();
  void ReceiveRequest(const PppPacket& packet);
  void ReceiveAnswer(const PppPacket& packet);
  void ReceiveTermination(const PppPacket& packet);

  PppChannel& channel_;
  PppProtocol protocol_;
  State state_ = State::kInitial;
  std::optional<uint8_t> last_request_;
};

}  // namespace update
