// The IP Control Protocol (RFC 1332 and 1877), in which the peer gives us an address and name servers.
#pragma once

#include "uefi/protocols/network.h"
#include "update/net/negotiation.h"

namespace update {

class Ipcp final : public Negotiation {
 public:
  Ipcp(PppChannel& channel, EFI_IPv4_ADDRESS primary_dns, EFI_IPv4_ADDRESS secondary_dns);

  EFI_IPv4_ADDRESS address() const { return address_.value; }
  // Zero when the peer names none.
  EFI_IPv4_ADDRESS primary_dns() const { return primary_dns_.value; }

 private:
  struct Wish {
    uint8_t type;
    EFI_IPv4_ADDRESS value;
    bool requested = true;
  };

  ByteVector RequestedOptions() override;
  Objections CheckRequest(const PppOptions& options) override;
  void TakeProposal(const PppOption& option) override;
  bool GiveUp(const PppOption& option) override;

  // Null for an option that is not one of our three addresses.
  Wish* WishFor(const PppOption& option);

  Wish address_;
  Wish primary_dns_;
  Wish secondary_dns_;
};

}  // namespace update
