// Finding the graphics cards in the board's PCI Express slots.
#pragma once

#include <array>
#include <optional>

#include "uefi/pci.h"

namespace setupapp {

struct PcieSlot {
  uefi::PciFunction root_port;
  uint32_t presence_pad;
  uint8_t width;
  uint8_t number;
  // Else its lanes may be switched to another slot, and the presence pads say which one holds the card.
  bool has_own_lanes = false;
};

inline constexpr PcieSlot kPcieSlots[] = {
    {{0, 0x1C, 0}, 0x01010008, 1, 1}, {{0, 0x01, 0}, 0x01070002, 16, 1}, {{0, 0x1C, 2}, 0x01010009, 1, 2},
    {{0, 0x01, 1}, 0x01070009, 8, 2}, {{0, 0x1B, 7}, 0x0101000A, 1, 3},  {{0, 0x1B, 4}, 0x01070000, 4, 3},
};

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
