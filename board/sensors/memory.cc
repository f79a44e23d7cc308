#include "board/sensors/memory.h"

#include "board/forms/fields.h"
#include "uefi/handles.h"
#include "uefi/platform/memory_info.h"
#include "uefi/platform/oc_readings.h"
#include "uefi/platform/setup_services.h"
#include "uefi/text.h"
#include "uefi/variables.h"

namespace board {
namespace {

constexpr uint32_t kModuleSize = 8192;
constexpr uint8_t kFilledSockets[] = {1, 3};

struct MemoryProfile {
  uint16_t speed;
  int32_t millivolts;
  uint16_t timings[11];  // in the order of kOcTimingItems; the rest of them are kTurnAround
};
constexpr MemoryProfile kJedecProfile = {2133, 1200, {15, 15, 36, 4, 6, 8316, 374, 16, 8, 23, 14}};
constexpr MemoryProfile kXmpProfile = {3200, 1350, {16, 18, 38, 6, 8, 12480, 560, 24, 12, 36, 16}};
constexpr char16_t kXmpDescription[] = u"DDR4-3200 16-18-18-38 1.35V";
constexpr uint32_t kTurnAround = 6;
constexpr uint32_t kRoundTrip = 58;
constexpr uint32_t kIoLatency = 7;

// The profile that the memory runs at in this boot, as the stored settings chose it before the services were
// installed. The interfaces have no "this" argument.
const MemoryProfile& Running();

EFI_STATUS EFIAPI GetDimmInfo(uint8_t socket, DIMM_INFO_RECORD* record) {
  if (!std::ranges::count(kFilledSockets, socket)) return EFI_NOT_FOUND;
  *record = {u"Velk Talon", kModuleSize, Running().speed};
  return EFI_SUCCESS;
}

// The selector is the Tuning tab's first question, seen from KY Mode. Null outside setup.
uint8_t* CachedTuner() {
  const auto* services = uefi::Locate<SETUP_SERVICES_PROTOCOL>();
  uint8_t* bytes = nullptr;
  size_t size = 0;
  if (!services || EFI_ERROR(services->FindCachedVariable(kOcSettingsName, &kOcSettingsGuid, &bytes, &size)))
    return nullptr;
  return size > oc_field::kTuner ? &bytes[oc_field::kTuner] : nullptr;
}

uint8_t EFIAPI GetProfiles() { return PLATFORM_SELECTOR_PROTOCOL::kFirstProfile; }

void EFIAPI SelectProfile(uint8_t option) {
  uint8_t* tuner = CachedTuner();
  if (!tuner) return;
  if (option == 0) *tuner = kXmp;
  if (option != 0 && *tuner == kXmp) *tuner = 0;
}

void EFIAPI GetSelectedProfile(uint8_t* option) {
  const uint8_t* tuner = CachedTuner();
  *option = tuner && *tuner == kXmp ? 0 : PLATFORM_SELECTOR_PROTOCOL::kDisabled;
}

// The three interfaces and the profile. Installed for good, they live as long as the driver.
struct MemoryServices {
  const MemoryProfile* running = &kJedecProfile;
  MEMORY_INFO_PROTOCOL memory{};
  DIMM_INFO_PROTOCOL dimms = {GetDimmInfo};
  PLATFORM_SELECTOR_PROTOCOL selector = {GetProfiles, SelectProfile, GetSelectedProfile, nullptr, {}};
};

// Null until installed.
MemoryServices* installed = nullptr;

const MemoryProfile& Running() { return installed ? *installed->running : kJedecProfile; }

}  // namespace

void InstallMemoryServices() {
  if (!installed) installed = new MemoryServices();
  const auto settings = uefi::ReadVariable(kOcSettingsName, kOcSettingsGuid);
  if (settings && ByteReader(*settings).Seek(oc_field::kTuner).U8() == kXmp)
    installed->running = &kXmpProfile;

  MEMORY_INFO_PROTOCOL& memory = installed->memory;
  memory.size = kModuleSize * std::size(kFilledSockets);
  memory.speed = Running().speed;
  for (const uint8_t socket : kFilledSockets) memory.dimm_status[socket] = MEMORY_INFO_PROTOCOL::kDimmPresent;
  uefi::InstallOnNewHandle(&memory);

  uefi::InstallOnNewHandle(&installed->dimms);

  PLATFORM_SELECTOR_PROTOCOL& selector = installed->selector;
  uefi::CopyTruncated(kXmpDescription, selector.description);
  uefi::InstallOnNewHandle(&selector);
}

int32_t MemoryMillivolts() { return Running().millivolts; }

std::optional<uint32_t> ReadMemoryController(uint64_t address) {
  constexpr uint64_t kChannelA = 0x4000;
  constexpr uint8_t kIoLatencyWidth = 4;
  const uint64_t offset = address - kMemoryControllerBase;
  if (offset - kChannelA >= 2 * kMemoryChannelStride) return std::nullopt;

  uint32_t value = 0;
  for (size_t i = 0; i < std::size(kOcTimingItems); ++i) {
    const OC_TIMING_ITEM& item = kOcTimingItems[i];
    if (item.offset != kChannelA + offset % kMemoryChannelStride) continue;
    const MemoryProfile& running = Running();
    value |= (i < std::size(running.timings) ? running.timings[i] : kTurnAround) << item.shift;
  }
  for (const OC_REGISTER_ITEM& item : kOcRegisterItems) {
    if (item.offset == offset)
      value |= (item.width == kIoLatencyWidth ? kIoLatency : kRoundTrip) << item.shift;
  }
  return value;
}

}  // namespace board
