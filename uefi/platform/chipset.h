// The chipset's registers that the driver reads or writes, and the pads of the hub that tell it what is
// plugged in. They have only ever been answered by the sample board: check them against a real chipset.
#pragma once

#include <array>

#include "uefi/base.h"
#include "uefi/pci.h"

// The TPM's access register of locality 0, which reads 0xFF when no TPM answers.
inline constexpr uint64_t kTpmAccessRegister = 0xFED40000;

// A register of the host bridge that makes part of the legacy BIOS region writable, and the bits that do so.
struct LEGACY_REGION_REGISTER {
  uint64_t address;
  uint8_t read_write;
};

// PAM0, PAM5 and PAM6, which together cover the memory from 0xE0000 to 0xFFFFF.
inline constexpr std::array<LEGACY_REGION_REGISTER, 3> kLegacyRegionRegisters = {
    {{0xE0000080, 0x30}, {0xE0000085, 0x33}, {0xE0000086, 0x33}}};

// ---- The platform controller hub's pads ----

// The device id of the hub's LPC bridge, which tells its series.
inline constexpr uint64_t kLpcDeviceIdAddress = 0xE00F8002;
// The memory window of the hub's sideband ports: a port's registers lie at kSidebandWindow | port << 16.
inline constexpr uint64_t kSidebandWindow = 0xFD000000;

// The values are those of a pad id's top byte.
enum class PchSeries : uint8_t { kH = 1, kLp = 2, kUnknown = 3 };

inline constexpr uint16_t kHSeriesIds[] = {
    0xA141, 0xA142, 0xA143, 0xA144, 0xA145, 0xA146, 0xA147, 0xA148, 0xA149, 0xA14A, 0xA14B, 0xA14D,
    0xA14E, 0xA150, 0xA151, 0xA152, 0xA153, 0xA154, 0xA156, 0xA2C0, 0xA2C1, 0xA2C3, 0xA2C4, 0xA2C5,
    0xA2C6, 0xA2C7, 0xA2C8, 0xA2C9, 0xA2CE, 0xA2CF, 0xA2D0, 0xA2D1, 0xA2D2, 0xA2D3, 0xA2D4};
inline constexpr uint16_t kLpSeriesIds[] = {0x9D41, 0x9D42, 0x9D43, 0x9D46, 0x9D48, 0x9D4B, 0x9D4E,
                                            0x9D50, 0x9D51, 0x9D52, 0x9D53, 0x9D56, 0x9D58};

// A group of pads: its sideband port, where its ownership bits and its first pad's configuration lie in the
// port's registers, and how many pads it has. A pad id's group is its index in its series' table.
struct GPIO_GROUP_INFO {
  uint8_t port;
  uint16_t ownership_offset;
  uint16_t dw0_offset;
  uint16_t pad_count;
};

inline constexpr GPIO_GROUP_INFO kHSeriesGroups[] = {
    {0xAF, 0x20, 0x400, 24}, {0xAF, 0x2C, 0x4C0, 24}, {0xAE, 0x20, 0x400, 24}, {0xAE, 0x2C, 0x4C0, 24},
    {0xAE, 0x38, 0x580, 13}, {0xAE, 0x40, 0x5E8, 24}, {0xAE, 0x4C, 0x6A8, 24}, {0xAE, 0x58, 0x768, 24},
    {0xAC, 0x20, 0x400, 11}, {0xAD, 0x20, 0x400, 12},
};
inline constexpr GPIO_GROUP_INFO kLpSeriesGroups[] = {
    {0xAF, 0x20, 0x400, 24}, {0xAF, 0x30, 0x4C0, 24}, {0xAE, 0x20, 0x400, 24}, {0xAE, 0x30, 0x4C0, 24},
    {0xAE, 0x40, 0x580, 24}, {0xAC, 0x20, 0x400, 24}, {0xAC, 0x30, 0x4C0, 8},  {0xAD, 0x20, 0x400, 12},
};

// Low while a drive sits in the first M.2 socket, which then takes over SATA port 1.
inline constexpr uint32_t kM2PresencePad = 0x0102000A;

// A PCI Express slot of the board: its root port, the pad that is low while it holds a card, its lanes and
// its number on the board.
struct PCIE_SLOT {
  uefi::PciFunction root_port;
  uint32_t presence_pad;
  uint8_t width;
  uint8_t number;
  // Else its lanes may be switched to another slot, and the presence pads say which one holds the card.
  bool has_own_lanes = false;
};

inline constexpr PCIE_SLOT kPcieSlots[] = {
    {{0, 0x1C, 0}, 0x01010008, 1, 1}, {{0, 0x01, 0}, 0x01070002, 16, 1}, {{0, 0x1C, 2}, 0x01010009, 1, 2},
    {{0, 0x01, 1}, 0x01070009, 8, 2}, {{0, 0x1B, 7}, 0x0101000A, 1, 3},  {{0, 0x1B, 4}, 0x01070000, 4, 3},
};
