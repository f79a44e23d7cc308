#include "board/network/ip4_config.h"

#include <algorithm>
#include <utility>

#include "uefi/event.h"
#include "uefi/handles.h"
#include "uefi/platform/network_stack.h"
#include "uefi/protocols/ip4_config.h"
#include "uefi/protocols/ip4_config2.h"
#include "uefi/variables.h"

namespace board {
namespace {

constexpr uint64_t kLeaseCheckPeriod = uefi::Milliseconds(100);

class Ip4Config : public EFI_IP4_CONFIG_PROTOCOL {
 public:
  explicit Ip4Config(EFI_IP4_CONFIG2_PROTOCOL& stock)
      : EFI_IP4_CONFIG_PROTOCOL{.Start = uefi::Method<&Ip4Config::StartDhcp>,
                                .Stop = uefi::Method<&Ip4Config::StopDhcp>,
                                .GetData = uefi::Method<&Ip4Config::GetLease>},
        stock_(stock) {
    // The stock driver keeps its policy over a reset, and an update ends with one.
    SetPolicy(Ip4Config2PolicyStatic);
  }

 private:
  EFI_STATUS SetPolicy(EFI_IP4_CONFIG2_POLICY policy) {
    return stock_.SetData(&stock_, Ip4Config2DataTypePolicy, sizeof(policy), &policy);
  }

  // Empty when there is no such data.
  ByteVector Query(EFI_IP4_CONFIG2_DATA_TYPE type) {
    size_t size = 0;
    if (stock_.GetData(&stock_, type, &size, nullptr) != EFI_BUFFER_TOO_SMALL) return {};
    ByteVector data(size);
    if (EFI_ERROR(stock_.GetData(&stock_, type, &size, data.data()))) return {};
    return data;
  }

  // A lease is held until `Stop`, so there is never a reconfiguration to signal.
  EFI_STATUS StartDhcp(EFI_EVENT done, EFI_EVENT /*reconfigured*/) {
    if (lease_check_) return EFI_ALREADY_STARTED;
    const EFI_STATUS status = SetPolicy(Ip4Config2PolicyDhcp);
    if (EFI_ERROR(status)) return status;
    lease_check_ = uefi::Event::Timer([this, done] {
      if (!TakeLease()) return;
      lease_check_.Cancel();
      gBS->SignalEvent(done);
    });
    return lease_check_.StartPeriodic(kLeaseCheckPeriod);
  }

  EFI_STATUS StopDhcp() {
    if (!lease_check_) return EFI_NOT_STARTED;
    lease_check_.Close();
    lease_ = {};
    return SetPolicy(Ip4Config2PolicyStatic);
  }

  bool TakeLease() {
    const ByteVector data = Query(Ip4Config2DataTypeInterfaceInfo);
    const auto info = ByteReader(data).Read<EFI_IP4_CONFIG2_INTERFACE_INFO>();
    if (info.StationAddress.IsZero()) return false;
    routes_.assign(info.RouteTable, info.RouteTable + info.RouteTableSize);
    lease_ = {info.StationAddress, info.SubnetMask, info.RouteTableSize};

    const auto dns_server = ByteReader(Query(Ip4Config2DataTypeDnsServer)).Read<EFI_IPv4_ADDRESS>();
    uefi::WriteVariable(kDnsAddressName, kDnsAddressGuid, uefi::kVolatile, BytesOf(dns_server));
    return true;
  }

  EFI_STATUS GetLease(size_t* size, EFI_IP4_IPCONFIG_DATA* data) {
    if (!lease_check_) return EFI_NOT_STARTED;
    if (lease_.StationAddress.IsZero()) return EFI_NOT_READY;
    const size_t needed = sizeof(lease_) + ElementBytes(routes_).size();
    if (std::exchange(*size, needed) < needed) return EFI_BUFFER_TOO_SMALL;
    *data = lease_;
    data->RouteTable = reinterpret_cast<EFI_IP4_ROUTE_TABLE*>(data + 1);
    std::ranges::copy(routes_, data->RouteTable);
    return EFI_SUCCESS;
  }

  EFI_IP4_CONFIG2_PROTOCOL& stock_;
  uefi::Event lease_check_;  // Exists from `Start` to `Stop`.
  EFI_IP4_IPCONFIG_DATA lease_{};
  std::vector<EFI_IP4_ROUTE_TABLE> routes_;
};

}  // namespace

void InstallIp4Config(EFI_HANDLE controller) {
  uefi::Install<EFI_IP4_CONFIG_PROTOCOL>(controller,
                                         new Ip4Config(*uefi::Get<EFI_IP4_CONFIG2_PROTOCOL>(controller)));
}

}  // namespace board
