// The Link Control Protocol (RFC 1661), in which the peer also chooses how we log in.
#pragma once

#include "update/net/negotiation.h"

namespace update {

class Lcp final : public Negotiation {
 public:
  explicit Lcp(PppChannel& channel);

  // PAP or CHAP, if the peer has asked for either.
  std::optional<PppProtocol> authentication() const { return authentication_; }

  // `payload` starts with the number of the protocol that we do not speak.
  void LCP_Send_Protocol_Reject(ByteSpan payload);

 private:
  ByteVector RequestedOptions() override;
  Objections CheckRequest(const PppOptions& options) override;
  void TakeProposal(const PppOption& option) override;
  bool GiveUp(const PppOption& option) override;
  bool ReceiveOther(const PppPacket& packet) override;

  void CheckAuthentication(ByteSpan value, Objections& objections);
  void LCP_Send_Echo_Reply(const PppPacket& request);

  // Each is left out of our request while it is zero.
  uint16_t mru_ = kPppoeMru;
  uint32_t magic_number_;
  std::optional<PppProtocol> authentication_;
};

}  // namespace update
