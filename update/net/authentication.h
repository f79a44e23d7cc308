// Logging in to a PPP peer, with PAP (RFC 1334) or with CHAP and MD5 (RFC 1994).
#pragma once

#include "update/net/ppp_packet.h"

namespace update {

class Authentication {
 public:
  enum class Verdict { kPending, kAccepted, kRefused };

  // The texts stay the caller's, who wipes them.
  Authentication(PppChannel& channel, std::string_view name, std::string_view password)
      : channel_(channel), name_(name), password_(password) {}

  Verdict verdict() const { return verdict_; }

  // Forgets any earlier login. Without a protocol there is nothing to prove.
  void Start(std::optional<PppProtocol> protocol);

  // Sends again what the peer has not answered.
  void Restart();

  // Only the protocol agreed on is heard, so that a peer cannot fall back to another.
  void Receive(PppProtocol protocol, const PppPacket& packet);

 private:
  void PAP_Send_Authentication();
  void PPP_PAP_Interpret(const PppPacket& packet);
  void PPP_CHAP_Interpret(const PppPacket& packet);
  void CHAP_Send_Response();

  PppChannel& channel_;
  std::string_view name_;
  std::string_view password_;
  std::optional<PppProtocol> protocol_;
  Verdict verdict_ = Verdict::kPending;
  uint8_t challenge_identifier_ = 0;
  ByteVector challenge_;
};

}  // namespace update
