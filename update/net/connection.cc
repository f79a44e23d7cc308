#include "update/net/connection.h"

#include <algorithm>

#include "uefi/platform/network_stack.h"
#include "uefi/platform/tool_variables.h"
#include "uefi/scope.h"
#include "uefi/text.h"
#include "uefi/variables.h"
#include "update/net/http_client.h"
#include "update/net/interfaces.h"
#include "update/settings.h"

namespace update {
namespace {

constexpr EFI_IPv4_ADDRESS kPointToPointMask = {255, 255, 255, 255};
constexpr size_t kDnsRetries = 2;

struct UpdateServer {
  const char* host;
  const char* index_folder;
};

UpdateServer ChooseServer() {
  if (uefi::ReadVariableAs<uint8_t>(u"FTMActiveFlag", kBoardMakerGuid).value_or(1) == 1) {
    return {UpdateServerHostName, "/pub/VELK/mb/idx/CFL/private/"};
  }
  return {kAlternateUpdateServerHostName, "/pub/VELK/mb/idx/Z3/"};
}

// What a link of any kind gives to the clients above it.
struct Link {
  EFI_HANDLE controller = nullptr;
  EFI_IP4_IPCONFIG_DATA addresses{};
  EFI_IPv4_ADDRESS dns_server{};
};

NetworkInterfaces net;
UpdateServer server;
PppoeService* pppoe_service = nullptr;

// The controllers that one of the DeviceHandle members lists.
template <class Protocol, class Member>
std::vector<EFI_HANDLE> Controllers(Protocol* protocol, Member member) {
  size_t count = 0;
  EFI_HANDLE* handles = nullptr;
  if (EFI_ERROR((protocol->*member)(protocol, &count, &handles))) return {};
  const uefi::PoolPtr<EFI_HANDLE> owner(handles);
  return {handles, handles + count};
}

// Tries the first controller and, if there are exactly two, the second.
EFI_STATUS TryControllers(const std::vector<EFI_HANDLE>& controllers,
                          const std::function<EFI_STATUS(EFI_HANDLE)>& attempt) {
  if (controllers.empty()) return EFI_NOT_FOUND;
  const EFI_STATUS status = attempt(controllers[0]);
  return EFI_ERROR(status) && controllers.size() == 2 ? attempt(controllers[1]) : status;
}

EFI_STATUS ResolveServer(const Link& link) {
  const uefi::OnExit close(CloseDnsClient);
  gStationAddress = link.addresses.StationAddress;
  gDnsServerAddress = link.dns_server.IsZero() ? kFallbackDnsServer : link.dns_server;
  for (size_t retries = 0;; ++retries) {
    DnsClient* client = nullptr;
    EFI_STATUS status = net.dns->DNSInit(net.dns, &client, &link.addresses.SubnetMask);
    if (!EFI_ERROR(status)) status = net.dns->DNSConnect(net.dns, link.controller, &link.addresses, client);
    if (!EFI_ERROR(status)) status = net.dns->GetIPbyName(net.dns, client, server.host);
    if (status != EFI_TIMEOUT || retries == kDnsRetries) return status;
    gDnsServerAddress = kFallbackDnsServer;
  }
}

EFI_STATUS ConnectToServer(const Link& link) {
  EFI_STATUS status = ResolveServer(link);
  if (EFI_ERROR(status)) return status;

  HttpClient* client = nullptr;
  status = net.http->HTTPInit(net.http, &client, &link.addresses.StationAddress, &link.addresses.SubnetMask);
  if (!EFI_ERROR(status)) status = net.http->HTTPConnect(net.http, link.controller, &link.addresses, client);
  if (!EFI_ERROR(status)) {
    net.download->HTTPptr = net.http->HTTPptr = client;
  } else if (client) {
    net.http->HTTP_Disconnect(net.http, client);
  }
  return status;
}

EFI_STATUS Connect(const DhcpLink&) {
  Link link;
  const EFI_STATUS status =
      TryControllers(Controllers(net.cable, &VELK_CABLE_PROTOCOL::DeviceHandle), [&](EFI_HANDLE controller) {
        link.controller = controller;
        return net.cable->Start(net.cable, controller, &link.addresses);
      });
  if (EFI_ERROR(status)) return status;
  const uefi::PoolPtr<EFI_IP4_ROUTE_TABLE> routes(link.addresses.RouteTable);
  link.dns_server =
      uefi::ReadVariableAs<EFI_IPv4_ADDRESS>(kDnsAddressName, kDnsAddressGuid).value_or(EFI_IPv4_ADDRESS{});
  return ConnectToServer(link);
}

void StoreLogin(std::u16string_view text, PPPOE_CONFIG::Login& field) {
  std::ranges::copy(text.substr(0, PPPOE_CONFIG::kMaxLoginLength), field.begin());
}

EFI_STATUS Connect(const PppoeLink& login) {
  PPPOE_CONFIG configuration{};
  StoreLogin(login.account, configuration.Login_Name);
  StoreLogin(login.password, configuration.Login_Password);

  Link link = {.addresses = {.SubnetMask = kPointToPointMask}};
  const auto dial = [&](EFI_HANDLE controller) {
    link.controller = controller;
    EFI_STATUS status = net.pppoe->PPPOEInit(net.pppoe, controller, &pppoe_service, &configuration);
    if (!EFI_ERROR(status)) status = net.pppoe->Discovery(net.pppoe, pppoe_service);
    if (EFI_ERROR(status)) return status;
    return net.pppoe->Session(net.pppoe, pppoe_service, &link.addresses.StationAddress, &link.dns_server);
  };
  const EFI_STATUS status = TryControllers(Controllers(net.pppoe, &VELK_PPPOE_PROTOCOL::DeviceHandle), dial);
  uefi::Wipe(MutableBytesOf(configuration));
  return EFI_ERROR(status) ? status : ConnectToServer(link);
}

// Only an answer from the server shows which controller has the cable.
EFI_STATUS Connect(const FixedLink& fixed) {
  EFI_IP4_ROUTE_TABLE default_route = {.GatewayAddress = fixed.gateway};
  return TryControllers(
      Controllers(net.cable, &VELK_CABLE_PROTOCOL::DeviceHandle), [&](EFI_HANDLE controller) {
        return ConnectToServer(
            {controller, {fixed.address, fixed.subnet_mask, 1, &default_route}, fixed.dns_server});
      });
}

}  // namespace

EFI_STATUS ConnectNetwork(const LinkSettings& link) {
  DisconnectNetwork();
  NetworkInterfaces opened{};
  EFI_STATUS status = InstallNetworkProtocols(opened);
  if (EFI_ERROR(status)) return status;
  net = opened;
  server = ChooseServer();

  status = std::visit([](const auto& settings) { return Connect(settings); }, link);
  if (EFI_ERROR(status)) DisconnectNetwork();
  return status;
}

bool IsNetworkConnected() { return net.http && net.http->HTTPptr; }

void DisconnectNetwork() {
  if (IsNetworkConnected()) {
    net.download->HTTPptr = nullptr;
    net.http->HTTP_Disconnect(net.http, std::exchange(net.http->HTTPptr, nullptr));
  }
  if (pppoe_service) net.pppoe->PPPOE_Stop(net.pppoe, std::exchange(pppoe_service, nullptr));
  if (net.cable) net.cable->Cable_Stop(net.cable);
}

std::optional<IndexRecord> FetchLatestRelease() {
  if (!IsNetworkConnected()) return std::nullopt;
  const std::string path = std::string(server.index_folder) + kIndexModelName + ".idx";
  if (EFI_ERROR(net.http->HTTP_GetIdx(net.http, net.http->HTTPptr, server.host, path.c_str()))) {
    DisconnectNetwork();
    return std::nullopt;
  }
  return net.http->HTTPptr->IdexDataptr;
}

std::optional<uefi::Buffer> DownloadRelease(const IndexRecord& release) {
  if (!IsNetworkConnected()) return std::nullopt;
  std::string path = uefi::ToAscii(release.ROMPath + u'/' + release.Name);
  std::ranges::replace(path, '\\', '/');

  uint8_t* image = nullptr;
  uint64_t size = 0;
  if (EFI_ERROR(net.download->Download_File(net.download, server.host, path.c_str(), /*unzip=*/true,
                                            /*copy_to_usb=*/true, &image, &size))) {
    DisconnectNetwork();
    return std::nullopt;
  }
  return uefi::Buffer::Adopt(image, size);
}

}  // namespace update
