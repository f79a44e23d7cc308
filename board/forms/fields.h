// Where the board's questions keep their values.
#pragma once

#include "uefi/platform/setup_layout.h"

namespace board {

// The variables that the form set declares; stores.cc describes each.
enum class StoreName : uint8_t {
  // The board's settings.
  kSetup,
  kOverclocking,
  kLighting,
  kFanFeatures,
  kNetworkStack,
  kPasswords,
  kTimeout,
  // What setup itself keeps or publishes.
  kLanguage,
  kSystemAccess,
  kDriveSecurity,
  kBootOrder,
  kDriverOrder,
  kLegacyOrder,
  kDeleteBootOption,
  kDeleteDriverOption,
  // A test of one of these makes a control special.
  kBootOptions,
  kBootEntries,
  kDriverOptions,
  kLegacyGroups,
  kLegacyDevices,
  kOtherFormSets,
  kHealthList,
  kHealthControllers,
  kLanguageList,
  kSetupAction,
  kSetupCallback,
  kShellFile,
  kShellPath,
};
inline constexpr size_t kStoreCount = static_cast<size_t>(StoreName::kShellPath) + 1;

struct Field {
  StoreName store;
  size_t offset = 0;
};

constexpr Field Setup(size_t offset) { return {StoreName::kSetup, offset}; }
constexpr Field Oc(size_t offset) { return {StoreName::kOverclocking, offset}; }

// The value of oc_field::kTuner that runs the memory by its profile.
inline constexpr uint8_t kXmp = 2;

inline constexpr size_t kSataPortCount = 6;
inline constexpr size_t kUsbPortCount = 8;
inline constexpr size_t kCoreCount = 6;
inline constexpr size_t kHostNameLength = 16;
inline constexpr size_t kDisplayCount = 3;

}  // namespace board

// The bytes of "Setup" that only the board knows. Stored settings rely on them: add to the end of a group.
namespace setup_field {

enum Processor : size_t {
  kHyperThreading = 0x100,
  kActiveCores,
  kVirtualisation,
  kHardwarePrefetcher,
  kAdjacentLinePrefetch,
  kThermalMonitor,
  kSpeedScaling,
  kIdleStates,
  kPackageIdleLimit,
};

enum Chipset : size_t {
  kDirectedIo = 0x140,
  kAbove4GDecoding,
  kSharedMemory,
  kPcieSpeed,
  kSataController,
  kSmartSelfTest,
  kAudio,
  kWiredLan,
  kWireless,
  kBluetooth,
  kLegacyUsb,
  kXhciHandOff,
  kSerialPort,
  kSerialAddress,         // u16
  kDisplayOrder = 0x160,  // one byte for each display
  kSataPorts = 0x170,     // these three have one byte for each port
  kSataHotPlug = 0x180,
  kUsbPorts = 0x190,
  kHostName = 0x1A0,  // UCS-2
};

enum Power : size_t {
  kLowStandbyPower = 0x200,
  kAfterPowerLoss,
  kWakeByPcie,
  kWakeByClock,
  kWakeDay,
  kWakeHour,
  kWakeMinute,
};

enum Boot : size_t {
  kFastBoot = 0x240,
  kFastBootAfterPowerLoss,
  kNumLock,
  kWaitOnError,
  kOptionRomMessages,
  kInterrupt19Capture,
  kSensorsIgnored = 0x260,  // one byte for each row of the Monitor tab
};

}  // namespace setup_field

// Likewise for the overclocking settings. 0 always means "Auto".
namespace oc_field {

enum Tuning : size_t {
  kTuner = 0x10,
  kCoreRatioMode,
  kCacheRatio,
  kMemoryFrequency,
  kLoadLine,
  kCommandRate,
  kVoltageMode,
  kVoltageOffsetSign,
  kVoltageOffset,           // u16, mV
  kLongPowerLimit = 0x20,   // u16, W
  kShortPowerLimit = 0x22,  // u16, W
  kCoreRatios = 0x28,       // one byte for each number of busy cores
  kVoltages = 0x100,        // u16 each, mV
  kTimings = 0x140,         // u16 each, clocks
  kLatencies = 0x1A0,       // u16 each, clocks
};

}  // namespace oc_field
