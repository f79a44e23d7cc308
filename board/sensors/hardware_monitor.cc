#include "board/sensors/hardware_monitor.h"

#include <algorithm>

#include "board/sensors/fans.h"
#include "board/sensors/memory.h"
#include "uefi/handles.h"
#include "uefi/platform/cpu_info.h"
#include "uefi/platform/hardware_monitor.h"
#include "uefi/platform/oc_readings.h"

namespace board {
namespace {

// Goes from -amplitude to +amplitude and back in `period` seconds.
int32_t Drift(int32_t amplitude, int32_t period) {
  EFI_TIME now{};
  gRT->GetTime(&now, nullptr);
  const int32_t phase = (now.Minute * 60 + now.Second) % period;
  return amplitude * (4 * std::min(phase, period - phase) - period) / period;
}

int32_t EFIAPI GetTemperature(uint16_t id) {
  if (id == sensor::kCpuTemperature) return 420 + Drift(40, 72) + Drift(15, 10);
  return id == sensor::kBoardTemperature ? 320 + Drift(12, 90) : 0;
}

int32_t EFIAPI GetVoltage(uint16_t id) {
  // clang-format off
  switch (id) {
    case sensor::kCoreVoltage:      return 1184 + Drift(16, 9);
    case sensor::kMemoryVoltage:    return MemoryMillivolts() + Drift(4, 12);
    case sensor::kAuxiliaryVoltage: return 1008;
    case sensor::kRail3V3:          return 3328 + Drift(16, 20);
    case sensor::kRail5V:           return 5040 + Drift(20, 24);
    case sensor::kRail12V:          return 12'096 + Drift(48, 30);
    default:                        return 0;
  }
  // clang-format on
}

int32_t EFIAPI GetFanSpeed(uint16_t id) {
  const int32_t speed = FanSpeed(id, GetTemperature(sensor::kCpuTemperature) / 10);
  return speed + Drift(speed / 100, 15);
}

void EFIAPI ReadCoreVoltage(uint64_t* millivolts) { *millivolts = GetVoltage(sensor::kCoreVoltage); }
void EFIAPI ReadMemoryVoltage(uint64_t* millivolts) { *millivolts = GetVoltage(sensor::kMemoryVoltage); }

template <int32_t Nominal>
void EFIAPI ReadSupply(uint64_t* millivolts) {
  *millivolts = Nominal + Drift(8, 16);
}

struct VoltageService {
  EFI_STRING_ID prompt;
  OC_VOLTAGE_SERVICE* read;
};

// One for each voltage of the Tuning tab.
constexpr VoltageService kVoltageServices[] = {{6887, ReadCoreVoltage},
                                               {6937, ReadMemoryVoltage},
                                               {6905, ReadSupply<960>},
                                               {6901, ReadSupply<1056>},
                                               {6917, ReadSupply<1008>}};

EFI_STATUS EFIAPI GetCpuInfo(CPU_INFO_PROTOCOL*, size_t, const CPU_INFO_RECORD** record) {
  static constexpr CPU_INFO_RECORD kProcessor = {.reserved = {},
                                                 .name = "Velk Peregrine 6-Core CPU @ 4.00GHz"};
  *record = &kProcessor;
  return EFI_SUCCESS;
}

}  // namespace

void InstallHardwareMonitor() {
  static HARDWARE_MONITOR_PROTOCOL monitor = {GetTemperature, GetVoltage, GetFanSpeed};
  uefi::InstallOnNewHandle(&monitor);
  static CPU_INFO_PROTOCOL processor = {GetCpuInfo};
  uefi::InstallOnNewHandle(&processor);

  for (const VoltageService& service : kVoltageServices) {
    const EFI_GUID& guid =
        std::ranges::find(kOcVoltageItems, service.prompt, &OC_VOLTAGE_ITEM::prompt)->service;
    EFI_HANDLE handle = nullptr;
    gBS->InstallProtocolInterface(&handle, &guid, EFI_NATIVE_INTERFACE,
                                  reinterpret_cast<void*>(service.read));
  }
}

}  // namespace board
