// The DNS client: one query at a time to one server, over UDP.
#pragma once

#include "uefi/protocols/udp4.h"
#include "update/net/transport.h"

namespace update {

class DnsClient {
 public:
  DnsClient(EFI_HANDLE agent, EFI_IPv4_ADDRESS station, EFI_IPv4_ADDRESS subnet_mask,
            EFI_IPv4_ADDRESS server);

  EFI_STATUS Connect(EFI_HANDLE controller, const RouteTable& routes);

  // EFI_TIMEOUT when the server is silent. A failure leaves `address` as it was.
  EFI_STATUS Resolve(std::string_view host, EFI_IPv4_ADDRESS& address);

 private:
  EFI_STATUS DNSTransmit(ByteSpan query);
  EFI_STATUS UDPReceive(ByteVector& response);
  EFI_STATUS Complete(EFI_STATUS submitted);

  EFI_HANDLE agent_;
  EFI_UDP4_CONFIG_DATA configuration_;
  PolledToken<EFI_UDP4_COMPLETION_TOKEN> token_;
  ServiceChild<EFI_UDP4_PROTOCOL> udp_;
};

}  // namespace update
