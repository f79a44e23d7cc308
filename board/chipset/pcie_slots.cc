#include "board/chipset/pcie_slots.h"

#include <algorithm>

#include "uefi/bytes.h"
#include "uefi/handles.h"
#include "uefi/pci.h"
#include "uefi/protocols/pci_io.h"

namespace board {
namespace {

using uefi::PciFunction;
namespace pci = uefi::pci;
using Configuration = std::array<uint8_t, 256>;

struct Wiring {
  PciFunction root_port;
  uint64_t presence_pad;
};

// In the order of Slot.
constexpr Wiring kWiring[] = {
    {{0, 0x1C, 0}, 0xFDAF0500}, {{0, 0x01, 0}, 0xFDAE0778}, {{0, 0x1C, 2}, 0xFDAF0508},
    {{0, 0x01, 1}, 0xFDAE07B0}, {{0, 0x1B, 7}, 0xFDAF0510}, {{0, 0x1B, 4}, 0xFDAE0768},
};

// Far above those of the machine's own bridges.
constexpr uint8_t kFirstSlotBus = 0xE0;

const Wiring& WiringOf(const GraphicsCard& card) { return kWiring[static_cast<size_t>(card.slot)]; }
PciFunction PlaceOf(const GraphicsCard& card) {
  return {static_cast<uint8_t>(kFirstSlotBus + static_cast<uint8_t>(card.slot)), 0, 0};
}

Configuration CardConfiguration(const GraphicsCard& card) {
  Configuration space = {};
  uefi::StoreBytes(space, pci::kVendorId, BytesOf(card.vendor));
  space[pci::kBaseClass] = pci::kDisplayClass;
  return space;
}

Configuration RootPortConfiguration(const GraphicsCard& card) {
  constexpr uint16_t kIntel = 0x8086;
  constexpr uint8_t kPowerManagementAt = 0x40;
  constexpr uint8_t kPowerManagement[] = {0x01, 0xA0};
  constexpr uint8_t kExpressAt = kPowerManagement[1];
  const uint16_t link_status = card.lanes << pci::kLinkWidthShift;

  Configuration space = {};
  uefi::StoreBytes(space, pci::kVendorId, BytesOf(kIntel));
  space[pci::kStatus] = pci::kHasCapabilities;
  space[pci::kSecondaryBus] = space[pci::kSubordinateBus] = PlaceOf(card).bus;
  space[pci::kFirstCapability] = kPowerManagementAt;
  uefi::StoreBytes(space, kPowerManagementAt, kPowerManagement);
  space[kExpressAt] = pci::kExpressCapability;
  uefi::StoreBytes(space, kExpressAt + pci::kLinkStatus, BytesOf(link_status));
  return space;
}

std::span<const GraphicsCard> FittedCards();

std::optional<Configuration> ConfigurationOf(PciFunction at) {
  for (const GraphicsCard& card : FittedCards()) {
    if (at == PlaceOf(card)) return CardConfiguration(card);
    if (at == WiringOf(card).root_port) return RootPortConfiguration(card);
  }
  if (at.bus < kFirstSlotBus && !std::ranges::count(kWiring, at, &Wiring::root_port)) return std::nullopt;
  // The root port of an empty slot is switched off.
  Configuration nothing;
  nothing.fill(UINT8_MAX);
  return nothing;
}

EFI_STATUS EFIAPI Unsupported() { return EFI_UNSUPPORTED; }

// The firmware's own drivers try every PCI I/O handle, so each service must be callable.
class CardIo : public EFI_PCI_IO_PROTOCOL {
 public:
  explicit CardIo(const GraphicsCard& card) : EFI_PCI_IO_PROTOCOL{}, card_(card) {
    MemoryAndPortServices.fill(Unsupported);
    TransferServices.fill(Unsupported);
    AttributeServices.fill(Unsupported);
    PciWrite = Unsupported;
    PciRead = uefi::Method<&CardIo::Read>;
    GetLocation = uefi::Method<&CardIo::Locate>;
  }

 private:
  EFI_STATUS Read(EFI_PCI_IO_PROTOCOL_WIDTH width, uint32_t offset, size_t count, void* buffer) {
    const Configuration space = CardConfiguration(card_);
    if (width > EfiPciIoWidthUint32 || count > space.size()) return EFI_UNSUPPORTED;
    ByteReader in(space);
    std::ranges::copy(in.Seek(offset).Bytes(count << width), static_cast<uint8_t*>(buffer));
    return in.ok() ? EFI_SUCCESS : EFI_UNSUPPORTED;
  }

  EFI_STATUS Locate(size_t* segment, size_t* bus, size_t* device, size_t* function) {
    *segment = *device = *function = 0;
    *bus = PlaceOf(card_).bus;
    return EFI_SUCCESS;
  }

  GraphicsCard card_;
};

// The cards in the slots, and their interfaces once installed. It lives as long as the driver. The chipset's
// registers are read without a context, and so find it as the one fitted.
struct FittedSlots {
  std::vector<GraphicsCard> cards;
  std::vector<CardIo> interfaces;
};

// Null until the cards are fitted.
FittedSlots* fitted = nullptr;

std::span<const GraphicsCard> FittedCards() {
  return fitted ? fitted->cards : std::span<const GraphicsCard>();
}

}  // namespace

void FitGraphicsCards(std::span<const GraphicsCard> cards) {
  if (!fitted) fitted = new FittedSlots();
  fitted->cards.assign(cards.begin(), cards.end());
}

void InstallGraphicsCards() {
  if (!fitted) return;
  std::vector<CardIo>& interfaces = fitted->interfaces;
  if (interfaces.empty()) {
    for (const GraphicsCard& card : fitted->cards) interfaces.emplace_back(card);
  }
  for (CardIo& card : interfaces) uefi::InstallOnNewHandle<EFI_PCI_IO_PROTOCOL>(&card);
}

bool IsPadOfFittedCard(uint64_t address) {
  return std::ranges::any_of(
      FittedCards(), [address](const GraphicsCard& card) { return WiringOf(card).presence_pad == address; });
}

std::optional<uint32_t> ReadSlotConfiguration(uint32_t address, uint8_t offset, size_t width) {
  const auto bits = [address](int first, int count) {
    return static_cast<uint8_t>(address >> first & ((1 << count) - 1));
  };
  const auto space = ConfigurationOf({.bus = bits(16, 8), .device = bits(11, 5), .function = bits(8, 3)});
  if (!space) return std::nullopt;
  return ByteReader(*space).Seek(bits(0, 8) + offset).Unsigned(width);
}

}  // namespace board
