// Finding the graphics cards in the board's PCI Express slots.
#pragma once

#include <array>
#include <optional>

#include "uefi/platform/chipset.h"

namespace setupapp {

using PcieSlot = PCIE_SLOT;

enum class SlotState : uint8_t { kEmpty, kCard, kMisplacedCard, kTooNarrow };

struct SLOT_STATUS {
  SlotState state = SlotState::kEmpty;
  uint16_t vendor = 0;
  uint8_t link_width = 0;  // 0 when the root port does not tell
};

struct SLOT_REPORT {
  size_t card_count = 0;
  std::array<SLOT_STATUS, std::size(kPcieSlots)> slots;
};

// The first graphics card behind the root port, if there is one.
std::optional<SLOT_STATUS> ProbeSlot(uefi::PciFunction root_port);

SLOT_REPORT BuildSlotReport();

}  // namespace setupapp
