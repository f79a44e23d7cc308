// The client's side of one PPP session: LCP, then the login that the peer asks for, then IPCP.
#pragma once

#include "update/net/authentication.h"
#include "update/net/interfaces.h"
#include "update/net/ipcp.h"
#include "update/net/lcp.h"

namespace update {

class PppSession {
 public:
  static constexpr uint64_t kTickMilliseconds = 500;

  enum class Outcome { kPending, kConfigured, kLcpFailed, kPapRefused, kChapRefused, kIpcpFailed };

  // `configuration` must outlive the session.
  PppSession(PppChannel::Output output, const PPPOE_CONFIG& configuration);
  PppSession(const PppSession&) = delete;
  PppSession& operator=(const PppSession&) = delete;

  // Sends our first request. The peer's may have been answered before.
  void Start();

  // Takes the payload of a session frame.
  void PPP_Interpret(ByteSpan payload);

  // Repeats unanswered requests, and gives up on a phase that takes too long.
  void Tick();

  Outcome outcome() const { return outcome_; }
  const Ipcp& ipcp() const { return ipcp_; }

 private:
  enum class Phase { kNotStarted, kLink, kLogin, kNetwork };

  void Advance();
  void Enter(Phase phase);
  void PPP_CheckOutput();
  Outcome Judge() const;

  PppChannel channel_;
  Lcp lcp_;
  Authentication authentication_;
  Ipcp ipcp_;

  Phase phase_ = Phase::kNotStarted;
  Phase furthest_phase_ = Phase::kNotStarted;
  size_t ticks_without_progress_ = 0;
  Outcome outcome_ = Outcome::kPending;
};

}  // namespace update
