#include "update/net/ipcp.h"

#include "update/net/trace.h"

namespace update {
namespace {

constexpr uint8_t NCP_IP_ADDRESS = 3;
constexpr uint8_t NCP_PRIMARY_DNS_ADDRESS = 129;
constexpr uint8_t NCP_SECONDARY_DNS_ADDRESS = 131;

EFI_IPv4_ADDRESS AddressIn(const PppOption& option) {
  return ByteReader(option.value).Read<EFI_IPv4_ADDRESS>();
}

}  // namespace

Ipcp::Ipcp(PppChannel& channel, EFI_IPv4_ADDRESS primary_dns, EFI_IPv4_ADDRESS secondary_dns)
    : Negotiation(channel, PppProtocol::kIpcp),
      address_{NCP_IP_ADDRESS, {}},
      primary_dns_{NCP_PRIMARY_DNS_ADDRESS, primary_dns},
      secondary_dns_{NCP_SECONDARY_DNS_ADDRESS, secondary_dns} {}

Ipcp::Wish* Ipcp::WishFor(const PppOption& option) {
  for (Wish* wish : {&address_, &primary_dns_, &secondary_dns_}) {
    if (wish->type == option.type && option.value.size() == sizeof(wish->value)) return wish;
  }
  return nullptr;
}

ByteVector Ipcp::RequestedOptions() {
  DebugPrint("NCP_IP_Send_Config_Req\n");
  ByteWriter out;
  for (const Wish& wish : {address_, primary_dns_, secondary_dns_}) {
    if (wish.requested) WritePppOption(out, wish.type, BytesOf(wish.value));
  }
  return out.Take();
}

Negotiation::Objections Ipcp::CheckRequest(const PppOptions& options) {
  DebugPrint("NCP_Configure_Req_Check\n");
  Objections objections;
  for (const PppOption& option : options) {
    Wish* wish = WishFor(option);
    if (wish == &address_) {
      // This one is the peer's own.
      DebugPrint("PPPoE NCP_IP_ADDRESS IP = %s\n", AddressText(AddressIn(option)));
    } else if (wish && !AddressIn(option).IsZero()) {
      wish->value = AddressIn(option);
    } else {
      WritePppOption(objections.rejected, option.type, option.value);
    }
  }
  return objections;
}

void Ipcp::TakeProposal(const PppOption& option) {
  if (Wish* wish = WishFor(option)) wish->value = AddressIn(option);
}

bool Ipcp::GiveUp(const PppOption& option) {
  DebugPrint("NCP_IP_Configure_Reject_Check\n");
  if (Wish* wish = WishFor(option)) wish->requested = false;
  return address_.requested;
}

}  // namespace update
