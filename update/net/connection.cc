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

// One attempt at the update server, from ConnectNetwork to DisconnectNetwork: the interfaces opened for it,
// the server chosen and the PPPoE service dialled.
class NetworkSession {
 public:
  NetworkSession(const NetworkInterfaces& net, UpdateServer server) : net_(net), server_(server) {}

  bool IsConnected() const { return net_.http && net_.http->HTTPptr; }
  EFI_STATUS Connect(const LinkSettings& link) {
    return std::visit([this](const auto& settings) { return Connect(settings); }, link);
  }
  void Disconnect();
  std::optional<IndexRecord> FetchLatestRelease();
  EFI_STATUS DownloadRelease(const IndexRecord& release, const std::function<bool()>& cancelled,
                             DownloadedRelease& download);

 private:
  EFI_STATUS ResolveServer(const Link& link);
  EFI_STATUS ConnectToServer(const Link& link);
  EFI_STATUS Connect(const DhcpLink&);
  EFI_STATUS Connect(const PppoeLink& login);
  EFI_STATUS Connect(const FixedLink& fixed);

  NetworkInterfaces net_;
  UpdateServer server_;
  PppoeService* pppoe_service_ = nullptr;
};

// The one open, or null.
std::unique_ptr<NetworkSession> session;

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

EFI_STATUS NetworkSession::ResolveServer(const Link& link) {
  const uefi::OnExit close(CloseDnsClient);
  NetworkCells& cells = *net_.cells;
  cells.gStationAddress = link.addresses.StationAddress;
  cells.gDnsServerAddress = link.dns_server.IsZero() ? kFallbackDnsServer : link.dns_server;
  for (size_t retries = 0;; ++retries) {
    DnsClient* client = nullptr;
    EFI_STATUS status = net_.dns->DNSInit(net_.dns, &client, &link.addresses.SubnetMask);
    if (!EFI_ERROR(status)) status = net_.dns->DNSConnect(net_.dns, link.controller, &link.addresses, client);
    if (!EFI_ERROR(status)) status = net_.dns->GetIPbyName(net_.dns, client, server_.host);
    if (status != EFI_TIMEOUT || retries == kDnsRetries) return status;
    cells.gDnsServerAddress = kFallbackDnsServer;
  }
}

EFI_STATUS NetworkSession::ConnectToServer(const Link& link) {
  EFI_STATUS status = ResolveServer(link);
  if (EFI_ERROR(status)) return status;

  HttpClient* client = nullptr;
  status =
      net_.http->HTTPInit(net_.http, &client, &link.addresses.StationAddress, &link.addresses.SubnetMask);
  if (!EFI_ERROR(status))
    status = net_.http->HTTPConnect(net_.http, link.controller, &link.addresses, client);
  if (!EFI_ERROR(status)) {
    net_.download->HTTPptr = net_.http->HTTPptr = client;
  } else if (client) {
    net_.http->HTTP_Disconnect(net_.http, client);
  }
  return status;
}

EFI_STATUS NetworkSession::Connect(const DhcpLink&) {
  Link link;
  const EFI_STATUS status =
      TryControllers(Controllers(net_.cable, &VELK_CABLE_PROTOCOL::DeviceHandle), [&](EFI_HANDLE controller) {
        link.controller = controller;
        return net_.cable->Start(net_.cable, controller, &link.addresses);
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

EFI_STATUS NetworkSession::Connect(const PppoeLink& login) {
  PPPOE_CONFIG configuration{};
  StoreLogin(login.account, configuration.Login_Name);
  StoreLogin(login.password, configuration.Login_Password);

  Link link = {.addresses = {.SubnetMask = kPointToPointMask}};
  const auto dial = [&](EFI_HANDLE controller) {
    link.controller = controller;
    EFI_STATUS status = net_.pppoe->PPPOEInit(net_.pppoe, controller, &pppoe_service_, &configuration);
    if (!EFI_ERROR(status)) status = net_.pppoe->Discovery(net_.pppoe, pppoe_service_);
    if (EFI_ERROR(status)) return status;
    return net_.pppoe->Session(net_.pppoe, pppoe_service_, &link.addresses.StationAddress, &link.dns_server);
  };
  const EFI_STATUS status = TryControllers(Controllers(net_.pppoe, &VELK_PPPOE_PROTOCOL::DeviceHandle), dial);
  uefi::Wipe(MutableBytesOf(configuration));
  return EFI_ERROR(status) ? status : ConnectToServer(link);
}

// Only an answer from the server shows which controller has the cable.
EFI_STATUS NetworkSession::Connect(const FixedLink& fixed) {
  EFI_IP4_ROUTE_TABLE default_route = {.GatewayAddress = fixed.gateway};
  return TryControllers(
      Controllers(net_.cable, &VELK_CABLE_PROTOCOL::DeviceHandle), [&](EFI_HANDLE controller) {
        return ConnectToServer(
            {controller, {fixed.address, fixed.subnet_mask, 1, &default_route}, fixed.dns_server});
      });
}

void NetworkSession::Disconnect() {
  if (IsConnected()) {
    net_.download->HTTPptr = nullptr;
    net_.http->HTTP_Disconnect(net_.http, std::exchange(net_.http->HTTPptr, nullptr));
  }
  if (pppoe_service_) net_.pppoe->PPPOE_Stop(net_.pppoe, std::exchange(pppoe_service_, nullptr));
  if (net_.cable) net_.cable->Cable_Stop(net_.cable);
}

std::optional<IndexRecord> NetworkSession::FetchLatestRelease() {
  const std::string path = std::string(server_.index_folder) + kIndexModelName + ".idx";
  if (EFI_ERROR(net_.http->HTTP_GetIdx(net_.http, net_.http->HTTPptr, server_.host, path.c_str()))) {
    return std::nullopt;
  }
  return net_.http->HTTPptr->IdexDataptr;
}

// The name without its last extension.
std::u16string_view Stem(std::u16string_view name) { return name.substr(0, name.rfind(u'.')); }

EFI_STATUS NetworkSession::DownloadRelease(const IndexRecord& release, const std::function<bool()>& cancelled,
                                           DownloadedRelease& download) {
  std::string path = uefi::ToAscii(release.ROMPath + u'/' + release.Name);
  std::ranges::replace(path, '\\', '/');

  // The copy to USB drives waits until the image is verified.
  uint8_t* image = nullptr;
  uint64_t size = 0;
  HttpClient& client = *net_.download->HTTPptr;
  client.cancelled = cancelled;
  const EFI_STATUS status =
      net_.download->Download_File(net_.download, server_.host, path.c_str(),
                                   /*unzip=*/true, /*copy_to_usb=*/false, &image, &size);
  client.cancelled = nullptr;
  if (EFI_ERROR(status)) return status;
  download.image = uefi::Buffer::Adopt(image, size);
  const std::u16string_view entry = net_.download->gStg2BackupFileNames1;
  download.copy_name.clear();
  if (uefi::EqualsIgnoringCase(Stem(entry), Stem(release.Name))) download.copy_name = entry;
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS ConnectNetwork(const LinkSettings& link) {
  DisconnectNetwork();
  NetworkInterfaces opened{};
  EFI_STATUS status = InstallNetworkProtocols(opened);
  if (EFI_ERROR(status)) return status;
  session = std::make_unique<NetworkSession>(opened, ChooseServer());

  status = session->Connect(link);
  if (EFI_ERROR(status)) DisconnectNetwork();
  return status;
}

bool IsNetworkConnected() { return session && session->IsConnected(); }

void DisconnectNetwork() {
  if (auto ended = std::move(session)) ended->Disconnect();
}

std::optional<IndexRecord> FetchLatestRelease() {
  if (!IsNetworkConnected()) return std::nullopt;
  auto release = session->FetchLatestRelease();
  if (!release) DisconnectNetwork();
  return release;
}

EFI_STATUS DownloadRelease(const IndexRecord& release, const std::function<bool()>& cancelled,
                           DownloadedRelease& download) {
  if (!IsNetworkConnected()) return EFI_NOT_STARTED;
  const EFI_STATUS status = session->DownloadRelease(release, cancelled, download);
  // Even a cancelled download has left the connection in the middle of a response.
  if (EFI_ERROR(status)) DisconnectNetwork();
  return status;
}

}  // namespace update
