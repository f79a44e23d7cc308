// The HII configuration of the Intel RST driver, as far as the tuning wizard works it. These numbers belong
// to the version of that driver which the firmware ships with.
#pragma once

#include "uefi/base.h"

namespace rst {

// Of its package list, its form set and its store.
inline constexpr EFI_GUID kConfigGuid = "D37BCD57-ABA1-44E6-A92C-898B158F2F59"_guid;
inline constexpr char16_t kStoreName[] = u"RstHiiConfig";
// Of the vendor node with which the path of its Config Access handle starts.
inline constexpr EFI_GUID kPathGuid = "6AFD57F7-ED36-4BAD-9B8A-BA541520EF51"_guid;

inline constexpr uint8_t kPortCount = 6;
inline constexpr uint8_t kVolumeCount = 4;

// Offsets in the store. A set has one bit for each port or volume.
inline constexpr size_t kLevelByte = 35;
inline constexpr size_t kAvailableDiskSet = 41;  // those that a new volume may take
inline constexpr size_t kSelectionBytes = 45;    // one for each port
inline constexpr size_t kStripSizeByte = 68;
inline constexpr size_t kAllDiskSet = 94;
inline constexpr size_t kMemberDiskSet = 102;  // of the volume last opened
inline constexpr size_t kVolumeSet = 106;

inline constexpr uint8_t kRaid1 = 2;
inline constexpr uint8_t kRaid5 = 4;
inline constexpr uint8_t kRaid10 = 8;
inline constexpr uint8_t kNotSelected = 0;
inline constexpr uint8_t kSelected = 2;

inline constexpr uint16_t kNewVolumeQuestion = 0x8009;  // opens the form for one, at RAID 0
inline constexpr uint16_t kLevelQuestion = 0x800A;
inline constexpr uint16_t kStripSizeQuestion = 0x8012;
inline constexpr uint16_t kCreateQuestion = 0x8124;
// Each of these is the first of a row, with one question for each volume or port.
inline constexpr uint16_t kVolumeQuestions = 0x8011;
inline constexpr uint16_t kDiskQuestions = 0x8019;
inline constexpr uint16_t kMemberQuestions = 0x8021;
inline constexpr uint16_t kSelectionQuestions = 0x8032;
constexpr uint16_t NthQuestion(uint16_t row, uint8_t index) { return row + (index << 8); }

// Opening a volume rewrites these strings...
inline constexpr EFI_STRING_ID kVolumeName = 186;
inline constexpr EFI_STRING_ID kVolumeLevel = 189;
inline constexpr EFI_STRING_ID kVolumeSize = 194;
inline constexpr EFI_STRING_ID kVolumeStatus = 197;
// ...and opening a disk these.
inline constexpr EFI_STRING_ID kPortPrompt = 276;
inline constexpr EFI_STRING_ID kPortAddress = 277;  // "0.N" for SATA port N + 1, "N.0" for PCIe socket N
inline constexpr EFI_STRING_ID kDiskModel = 283;
inline constexpr EFI_STRING_ID kDiskSize = 286;
inline constexpr EFI_STRING_ID kPortType = 295;
inline constexpr char16_t kSataPortType[] = u"SATA";
inline constexpr char16_t kPciePortType[] = u"PCIe";

constexpr uint8_t Bit(uint8_t index) { return 1 << index; }

}  // namespace rst
