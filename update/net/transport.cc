#include "update/net/transport.h"

namespace update {

EFI_STATUS WaitUntil(const std::function<bool()>& done, uint64_t timeout) {
  // Between two polls of the driver, which moves its packets only when polled; the timer bounds the wait.
  constexpr size_t kPauseMicroseconds = 10;
  if (done()) return EFI_SUCCESS;

  uefi::Event timer = uefi::Event::Timer();
  const EFI_STATUS status = timer.StartOnce(timeout);
  if (EFI_ERROR(status)) return Failed("Create Time Event fail = %r\n", status);
  while (!done()) {
    if (timer.Check()) return EFI_TIMEOUT;
    gBS->Stall(kPauseMicroseconds);
  }
  return EFI_SUCCESS;
}

RouteTable GatewayRoutes(const EFI_IP4_IPCONFIG_DATA* configuration) {
  RouteTable routes;
  if (!configuration) return routes;
  for (const auto& route : std::span(configuration->RouteTable, configuration->RouteTableSize)) {
    if (!route.GatewayAddress.IsZero()) routes.push_back(route);
  }
  return routes;
}

uint32_t GetRandom32() {
  EFI_TIME now{};
  gRT->GetTime(&now, nullptr);
  const uint32_t mixed = (255u - now.Hour) << 24 | now.Day << 16 | now.Minute << 8 | now.Second;
  return mixed ^ (now.Year << 7) ^ now.Nanosecond;
}

}  // namespace update
