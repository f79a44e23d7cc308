// The registers of PCI configuration space that tell of a graphics card and of its link.
#pragma once

#include <cstdint>

namespace uefi::pci {

inline constexpr uint8_t kVendorId = 0x00;
inline constexpr uint8_t kStatus = 0x06;
inline constexpr uint8_t kBaseClass = 0x0B;
inline constexpr uint8_t kSecondaryBus = 0x19;  // this and the next: of a bridge
inline constexpr uint8_t kSubordinateBus = 0x1A;
inline constexpr uint8_t kFirstCapability = 0x34;

inline constexpr uint16_t kAmd = 0x1002;
inline constexpr uint16_t kNvidia = 0x10DE;
inline constexpr uint8_t kHasCapabilities = 1 << 4;
inline constexpr uint8_t kDisplayClass = 3;

// A capability starts with its id and the offset of the next one.
inline constexpr uint8_t kExpressCapability = 0x10;
inline constexpr uint8_t kLinkStatus = 0x12;
inline constexpr int kLinkWidthShift = 4;
inline constexpr uint16_t kLinkWidthMask = 0x3F;

}  // namespace uefi::pci
