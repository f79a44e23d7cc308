#include "update/net/cable_service.h"

#include <algorithm>

#include "uefi/pool.h"
#include "update/net/transport.h"

namespace update {
namespace {

constexpr uint8_t kLoopbackNetwork = 127;
// From here on, addresses are for multicast or reserved.
constexpr uint8_t kFirstNonUnicastOctet = 224;

// A hostile or broken DHCP server may offer anything; an address that no packet can come back to would only
// fail later, and less clearly.
bool IsUsableStationAddress(const EFI_IPv4_ADDRESS& address) {
  const uint8_t first = address.Addr[0];
  return !address.IsZero() && first != 0 && first != kLoopbackNetwork && first < kFirstNonUnicastOctet;
}

}  // namespace

CableService::CableService(EFI_IP4_CONFIG_PROTOCOL& dhcp)
    : dhcp_(dhcp),
      done_event_(uefi::Event::Plain([this] { done_ = true; })),
      reconfig_event_(uefi::Event::Plain([] { DebugPrint("Reconfig Event signaled!\n"); })) {}

CableService::~CableService() {
  DebugPrint("Cable_Stop!\n");
  dhcp_.Stop(&dhcp_);
}

EFI_STATUS CableService::Cable_Start(EFI_IP4_IPCONFIG_DATA& lease) {
  if (!done_event_) return Failed("Create Done Event Fail\n", EFI_OUT_OF_RESOURCES);
  if (!reconfig_event_) return Failed("Create Reconf Event Fail\n", EFI_OUT_OF_RESOURCES);

  bool configured = RequestAddress();
  if (!configured) {
    DebugPrint("Restart Ip4 Config\n");
    dhcp_.Stop(&dhcp_);
    configured = RequestAddress();
  }
  return configured && CopyLease(lease) ? EFI_SUCCESS : Failed("Receive DHCP Data Fail\n", EFI_NOT_READY);
}

// A client that somebody else has started refuses, and is ours after the restart.
bool CableService::RequestAddress() {
  DebugPrint("Ip4 config started\n");
  done_ = false;
  const EFI_STATUS started = dhcp_.Start(&dhcp_, done_event_.get(), reconfig_event_.get());
  if (!EFI_ERROR(WaitUntil([this] { return done_; }))) return true;
  DebugPrint("TimeCallback: Data Fail\nStatus = %r\n", started);
  return false;
}

bool CableService::CopyLease(EFI_IP4_IPCONFIG_DATA& lease) {
  size_t size = 0;
  if (dhcp_.GetData(&dhcp_, &size, nullptr) != EFI_BUFFER_TOO_SMALL) return false;
  auto buffer = uefi::Buffer::Allocate(std::max(size, sizeof(lease)));
  if (!buffer) return false;
  auto* data = reinterpret_cast<EFI_IP4_IPCONFIG_DATA*>(buffer->data());
  if (EFI_ERROR(dhcp_.GetData(&dhcp_, &size, data))) return false;

  // A router that leases its own address would have the board send everything to itself.
  const auto offered_routes = std::span(data->RouteTable, data->RouteTableSize);
  const bool own_gateway = std::ranges::any_of(offered_routes, [data](const EFI_IP4_ROUTE_TABLE& route) {
    return route.GatewayAddress == data->StationAddress;
  });
  if (!IsUsableStationAddress(data->StationAddress) || own_gateway) {
    DebugPrint("Unusable lease: %s\n", AddressText(data->StationAddress));
    return false;
  }
  auto routes = uefi::Buffer::CopyOf(ElementBytes(offered_routes));
  if (!routes) return false;
  lease = *data;
  lease.RouteTable = reinterpret_cast<EFI_IP4_ROUTE_TABLE*>(routes->Release());
  return true;
}

}  // namespace update
