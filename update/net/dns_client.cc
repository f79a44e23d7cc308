#include "update/net/dns_client.h"

#include <algorithm>

#include "update/net/dns_message.h"

namespace update {
namespace {

constexpr uint16_t kDnsPort = 53;
constexpr uint8_t kTimeToLive = 64;
constexpr size_t kMaxResponseSize = 512;
// A name server answers within a fraction of a second, or not at all; it is asked three times in all (the
// link's and twice the fallback), and the user must hear within a few seconds that none answers.
constexpr uint64_t kAnswerTimeout = uefi::Seconds(2);

}  // namespace

DnsClient::DnsClient(EFI_HANDLE agent, EFI_IPv4_ADDRESS station, EFI_IPv4_ADDRESS subnet_mask,
                     EFI_IPv4_ADDRESS server)
    : agent_(agent),
      configuration_{.AcceptBroadcast = true,
                     .AllowDuplicatePort = true,
                     .TimeToLive = kTimeToLive,
                     .StationAddress = station,
                     .SubnetMask = subnet_mask,
                     .RemoteAddress = server,
                     .RemotePort = kDnsPort} {}

EFI_STATUS DnsClient::Connect(EFI_HANDLE controller, const RouteTable& routes) {
  EFI_STATUS status = udp_.Open(controller, agent_,
                                {"Locate Udp4 Binding Protocol Fail\n", "Create Udp Instance Fail\n",
                                 "Open Udp Protocol Fail Status = %r\n"});
  if (EFI_ERROR(status)) return Failed("Open Udp4 Protocol Fail\n", status);

  DebugPrint("SubnetMask = %s \n", AddressText(configuration_.SubnetMask));
  DebugPrint("RemoteAddr = %s \n", AddressText(configuration_.RemoteAddress));
  status = udp_->Configure(udp_.get(), &configuration_);
  if (EFI_ERROR(status)) return Failed("UDP Configure Fail\n", status);
  status = AddRoutes(udp_, routes);
  if (EFI_ERROR(status)) return Failed("Udp Add Route Fail, Status = %r\n", status);

  // The driver has chosen our port.
  udp_->GetModeData(udp_.get(), &configuration_, nullptr, nullptr, nullptr);
  DebugPrint("DNSptr->Udp4CfgData->StationPort=%d\n", configuration_.StationPort);
  return EFI_SUCCESS;
}

EFI_STATUS DnsClient::Resolve(std::string_view host, EFI_IPv4_ADDRESS& address) {
  if (!udp_) return EFI_NOT_STARTED;
  const uint16_t identifier = GetRandom32();
  DebugPrint("DNS_GetIPbyName TransactionID = %X\n", identifier);
  const auto query = BuildDnsQuery(identifier, host);
  if (!query) return EFI_INVALID_PARAMETER;

  EFI_STATUS status = DNSTransmit(*query);
  if (EFI_ERROR(status)) return Failed("DNSTransmit Fail\n", status);
  ByteVector response;
  status = UDPReceive(response);
  if (EFI_ERROR(status)) return Failed("DNS Receive Fail: %r\n", status);

  const auto answer = DNS_CheckResponse(*query, response);
  if (!answer) return EFI_PROTOCOL_ERROR;
  DebugPrint("RemoteIP = %s\n", AddressText(*answer));
  address = *answer;
  return EFI_SUCCESS;
}

EFI_STATUS DnsClient::DNSTransmit(ByteSpan query) {
  DebugPrint("DNS TransferData = %s\n", HexText(query));
  EFI_UDP4_SESSION_DATA session = {configuration_.StationAddress, configuration_.StationPort,
                                   configuration_.RemoteAddress, kDnsPort};
  EFI_UDP4_TRANSMIT_DATA data = {.UdpSessionData = &session,
                                 .DataLength = static_cast<uint32_t>(query.size()),
                                 .FragmentCount = 1,
                                 .FragmentTable = {FragmentOf(query)}};
  token_.TxData = &data;
  return Complete(token_.Submit(udp_, &EFI_UDP4_PROTOCOL::Transmit));
}

EFI_STATUS DnsClient::UDPReceive(ByteVector& response) {
  token_.RxData = nullptr;
  const EFI_STATUS status = Complete(token_.Submit(udp_, &EFI_UDP4_PROTOCOL::Receive));
  if (EFI_ERROR(status)) return status;

  const EFI_UDP4_RECEIVE_DATA& data = *token_.RxData;
  if (data.FragmentCount > 0) {
    const EFI_FRAGMENT_DATA& first = data.FragmentTable[0];
    response = ToVector({static_cast<const uint8_t*>(first.FragmentBuffer),
                         std::min<size_t>(first.FragmentLength, kMaxResponseSize)});
  }
  gBS->SignalEvent(data.RecycleSignal);
  DebugPrint("RxData size = %d\nRxData = %s\n", response.size(), HexText(response));
  return EFI_SUCCESS;
}

// Whatever the result, the driver no longer holds the token afterwards.
EFI_STATUS DnsClient::Complete(EFI_STATUS submitted) {
  if (EFI_ERROR(submitted)) return submitted;
  const EFI_STATUS status = token_.Wait(udp_, kAnswerTimeout);
  if (EFI_ERROR(status)) udp_->Cancel(udp_.get(), &token_);
  return status;
}

}  // namespace update
