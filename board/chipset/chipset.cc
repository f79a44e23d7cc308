#include "board/chipset/chipset.h"

#include <algorithm>
#include <vector>

#include "board/chipset/pcie_slots.h"
#include "board/sensors/memory.h"
#include "uefi/handles.h"
#include "uefi/hardware.h"
#include "uefi/pci.h"

namespace board {
namespace {

struct ModelSpecificRegister {
  uint32_t index;
  uint64_t value;
};
// Any other reads as 0, where a processor would raise an exception.
constexpr ModelSpecificRegister kMsrs[] = {
    {0xCE, 40 << 8},      // platform information: a base ratio of 40
    {0x198, 44 << 8},     // performance status: it runs at its turbo ratio
    {0x1AD, 0x2C2C2C2C},  // turbo ratio limits: 44, however many cores are active
};

// Memory-mapped registers, and what each of their double words holds at power-on. The first match counts.
struct RegisterRange {
  uint64_t start;
  uint64_t size;
  uint32_t value;
};
constexpr uint32_t kPadsOwnedByHost = 0;
constexpr uint32_t kPadHigh = 1 << 1;
constexpr uint32_t kNoDevice = 0xFFFFFFFF;
constexpr RegisterRange kRegisters[] = {
    {0xE0000080, 8, 0x11111111},            // host bridge: the legacy region is read-only
    {0xE00F8000, 4, 0xA2C90000},            // LPC bridge: an H-series hub
    {0xFDAC0000, 0x400, kPadsOwnedByHost},  // the four GPIO communities
    {0xFDAD0000, 0x400, kPadsOwnedByHost},  //
    {0xFDAE0000, 0x400, kPadsOwnedByHost},  //
    {0xFDAF0000, 0x400, kPadsOwnedByHost},  //
    {0xFDAC0000, 0x40000, kPadHigh},        // their pads: nothing is plugged in
    {0xFED40000, 0x5000, kNoDevice},        // TPM
};

const RegisterRange* FindRange(uint64_t address) {
  const auto* range = std::ranges::find_if(kRegisters, [address](const RegisterRange& candidate) {
    return address - candidate.start < candidate.size;
  });
  return range == std::end(kRegisters) ? nullptr : range;
}

class Chipset : public HARDWARE_ACCESS_PROTOCOL {
 public:
  explicit Chipset(HARDWARE_ACCESS_PROTOCOL& machine)
      : HARDWARE_ACCESS_PROTOCOL{uefi::Method<&Chipset::In>,   uefi::Method<&Chipset::Out>,
                                 uefi::Method<&Chipset::Load>, uefi::Method<&Chipset::Store>,
                                 uefi::Method<&Chipset::Msr>,  uefi::Method<&Chipset::Counter>},
        machine_(machine) {}

 private:
  struct WrittenByte {
    uint64_t address;
    uint8_t value;
  };

  // QEMU has the keyboard controller, the POST-code port and the clock where every PC has them.
  uint32_t In(uint16_t port, size_t width) {
    const uint16_t offset = port - uefi::kPciDataPort;
    if (offset < sizeof(uint32_t)) {
      if (const auto value = ReadSlotConfiguration(pci_address_, offset, width)) return *value;
    }
    return machine_.ReadPort(&machine_, port, width);
  }

  void Out(uint16_t port, size_t width, uint32_t value) {
    if (port == uefi::kPciAddressPort) pci_address_ = value;
    machine_.WritePort(&machine_, port, width, value);
  }

  uint32_t Load(uint64_t address, size_t width) {
    if (const auto value = ReadMemoryController(address)) return *value;
    if (IsPadOfFittedCard(address)) return 0;
    const RegisterRange* range = FindRange(address);
    if (!range) return machine_.ReadRegister(&machine_, address, width);
    uint32_t value = 0;
    while (width-- > 0) value = value << 8 | ByteAt(address + width, *range);
    return value;
  }

  void Store(uint64_t address, size_t width, uint32_t value) {
    if (!FindRange(address)) return machine_.WriteRegister(&machine_, address, width, value);
    for (const uint64_t end = address + width; address < end; ++address, value >>= 8) {
      std::erase_if(written_, [address](const WrittenByte& byte) { return byte.address == address; });
      written_.push_back({address, static_cast<uint8_t>(value)});
    }
  }

  uint8_t ByteAt(uint64_t address, const RegisterRange& range) const {
    const auto written = std::ranges::find(written_, address, &WrittenByte::address);
    return written != written_.end() ? written->value : range.value >> (address % sizeof(range.value) * 8);
  }

  uint64_t Msr(uint32_t index) {
    const auto* msr = std::ranges::find(kMsrs, index, &ModelSpecificRegister::index);
    return msr == std::end(kMsrs) ? 0 : msr->value;
  }

  uint64_t Counter() { return machine_.ReadTsc(&machine_); }

  HARDWARE_ACCESS_PROTOCOL& machine_;
  std::vector<WrittenByte> written_;
  uint32_t pci_address_ = 0;
};

}  // namespace

void InstallChipset() {
  HARDWARE_ACCESS_PROTOCOL& machine = uefi::Hardware();
  static Chipset chipset(machine);
  // A machine that is itself simulated has published its hardware, and the driver would find that first.
  for (const EFI_HANDLE handle : uefi::HandlesWith<HARDWARE_ACCESS_PROTOCOL>())
    uefi::Uninstall(handle, &machine);
  uefi::InstallOnNewHandle<HARDWARE_ACCESS_PROTOCOL>(&chipset);
}

}  // namespace board
