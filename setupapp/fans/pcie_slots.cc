#include "setupapp/fans/pcie_slots.h"

#include <algorithm>
#include <span>

#include "post/platform/gpio.h"
#include "uefi/handles.h"
#include "uefi/pci_registers.h"
#include "uefi/protocols/pci_io.h"

namespace setupapp {
namespace {

using uefi::PciFunction;
using uefi::ReadPciConfig;
namespace pci = uefi::pci;

constexpr size_t kSlotCount = std::size(kPcieSlots);
constexpr uint8_t kNoAnswer = 0xFF;
constexpr uint8_t kLeastGraphicsWidth = 4;
// For the first card and for the second.
constexpr size_t kRecommendedSlots[] = {1, 3};

struct BusRange {
  size_t first;
  size_t last;
};

// A bridge that has not been given any buses reads 0, which is the bus that it sits on.
std::optional<BusRange> BusesBehind(PciFunction bridge) {
  const BusRange buses = {ReadPciConfig<uint8_t>(bridge, pci::kSecondaryBus),
                          ReadPciConfig<uint8_t>(bridge, pci::kSubordinateBus)};
  if (buses.first == kNoAnswer || buses.first == 0 || buses.first > buses.last) return std::nullopt;
  return buses;
}

std::optional<uint16_t> FindDisplayVendor(uint8_t bus) {
  constexpr uint8_t kDevices = 32;
  constexpr uint8_t kFunctions = 8;
  for (uint8_t device = 0; device < kDevices; ++device) {
    for (uint8_t function = 0; function < kFunctions; ++function) {
      const PciFunction at = {bus, device, function};
      const auto vendor = ReadPciConfig<uint16_t>(at, pci::kVendorId);
      if (vendor == UINT16_MAX || vendor == 0) continue;
      if (ReadPciConfig<uint8_t>(at, pci::kBaseClass) == pci::kDisplayClass) return vendor;
    }
  }
  return std::nullopt;
}

uint8_t LinkWidth(PciFunction root_port) {
  constexpr uint8_t kHeaderSize = 0x40;
  constexpr uint8_t kReservedBits = 3;
  constexpr int kMostCapabilities = 48;  // A longer list must run in a circle.

  const auto status = ReadPciConfig<uint8_t>(root_port, pci::kStatus);
  if (status == kNoAnswer || !(status & pci::kHasCapabilities)) return 0;
  uint8_t link = pci::kFirstCapability;
  for (int i = 0; i < kMostCapabilities; ++i) {
    const uint8_t capability = ReadPciConfig<uint8_t>(root_port, link) & ~kReservedBits;
    if (capability < kHeaderSize) break;
    if (ReadPciConfig<uint8_t>(root_port, capability) == pci::kExpressCapability) {
      const auto link_status = ReadPciConfig<uint16_t>(root_port, capability + pci::kLinkStatus);
      return link_status >> pci::kLinkWidthShift & pci::kLinkWidthMask;
    }
    link = capability + 1;
  }
  return 0;
}

bool IsDisplayBehindSlot(const PcieSlot& slot) {
  const auto buses = BusesBehind(slot.root_port);
  return buses && std::ranges::any_of(uefi::HandlesWith<EFI_PCI_IO_PROTOCOL>(), [&](EFI_HANDLE handle) {
           auto* io = uefi::Get<EFI_PCI_IO_PROTOCOL>(handle);
           uint8_t base_class = 0;
           size_t segment = 0, bus = 0, device = 0, function = 0;
           return io && !EFI_ERROR(io->PciRead(io, EfiPciIoWidthUint8, pci::kBaseClass, 1, &base_class)) &&
                  !EFI_ERROR(io->GetLocation(io, &segment, &bus, &device, &function)) &&
                  base_class == pci::kDisplayClass && bus >= buses->first && bus <= buses->last;
         });
}

void PlaceCard(const SLOT_STATUS& card, size_t found_at, std::span<const bool> occupied,
               SLOT_REPORT& report) {
  if (kPcieSlots[found_at].has_own_lanes) {
    if (post::IsGpioInputLow(kPcieSlots[found_at].presence_pad)) report.slots[found_at] = card;
    return;
  }
  for (size_t i = 0; i < kSlotCount; ++i) {
    if (!occupied[i] || report.slots[i].state != SlotState::kEmpty) continue;
    report.slots[i] = card;
    return;
  }
}

void MarkMisplacedCards(SLOT_REPORT& report) {
  if (report.card_count > std::size(kRecommendedSlots)) return;
  const auto recommended = std::span(kRecommendedSlots).first(report.card_count);
  for (size_t i = 0; i < kSlotCount; ++i) {
    SlotState& state = report.slots[i].state;
    if (state == SlotState::kCard && !std::ranges::count(recommended, i)) state = SlotState::kMisplacedCard;
  }
}

}  // namespace

std::optional<SLOT_STATUS> ProbeSlot(PciFunction root_port) {
  const auto buses = BusesBehind(root_port);
  if (!buses) return std::nullopt;
  for (size_t bus = buses->first; bus <= buses->last; ++bus) {
    if (const auto vendor = FindDisplayVendor(bus)) {
      return SLOT_STATUS{SlotState::kCard, *vendor, LinkWidth(root_port)};
    }
  }
  return std::nullopt;
}

SLOT_REPORT BuildSlotReport() {
  SLOT_REPORT report;
  std::array<bool, kSlotCount> occupied = {};
  for (size_t i = 0; i < kSlotCount; ++i) {
    const PcieSlot& slot = kPcieSlots[i];
    if (slot.width < kLeastGraphicsWidth) {
      report.slots[i].state = SlotState::kTooNarrow;
    } else {
      occupied[i] = post::IsGpioInputLow(slot.presence_pad) && IsDisplayBehindSlot(slot);
    }
  }
  report.card_count = std::ranges::count(occupied, true);

  for (size_t i = 0; i < kSlotCount; ++i) {
    if (report.slots[i].state == SlotState::kTooNarrow) continue;
    if (const auto card = ProbeSlot(kPcieSlots[i].root_port)) PlaceCard(*card, i, occupied, report);
  }
  MarkMisplacedCards(report);
  return report;
}

}  // namespace setupapp
