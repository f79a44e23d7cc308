// The sample board's PCI Express slots, with pretended graphics cards in them.
#pragma once

#include <optional>
#include <span>

#include "uefi/pci_registers.h"

namespace board {

enum class Slot : uint8_t { kX1First, kX16, kX1Second, kX8, kX1Third, kX4 };

struct GraphicsCard {
  Slot slot;
  uint16_t vendor;
  uint8_t lanes;
};

// The one card is in a poor slot, so that setup has some advice to give.
constexpr GraphicsCard kSampleCards[] = {{Slot::kX4, uefi::pci::kNvidia, 4}};

// Puts the cards in their slots, where they stay for as long as the driver runs. Before any other service,
// since the chipset's registers tell of them.
void FitGraphicsCards(std::span<const GraphicsCard> cards);

// Gives each fitted card its PCI I/O handle.
void InstallGraphicsCards();

// Whether that GPIO register is the presence pad of a slot with a card, which pulls it low.
bool IsPadOfFittedCard(uint64_t address);

// Configuration space from `offset` in the double word that `address` selects; nothing for a function that
// is neither a slot's root port nor behind one.
std::optional<uint32_t> ReadSlotConfiguration(uint32_t address, uint8_t offset, size_t width);

}  // namespace board
