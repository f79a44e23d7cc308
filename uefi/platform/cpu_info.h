// What the board tells of its processor.
#pragma once

#include "uefi/base.h"

struct CPU_INFO_RECORD {
  uint64_t reserved[2];
  const char* name;
};
static_assert(offsetof(CPU_INFO_RECORD, name) == 16);

struct CPU_INFO_PROTOCOL {
  static constexpr EFI_GUID kGuid = "F109F361-370C-4D9C-B1AB-7CA2D4C8B3FF"_guid;

  // The record stays the service's.
  EFI_STATUS(EFIAPI* GetCpuInfo)(CPU_INFO_PROTOCOL*, size_t processor, const CPU_INFO_RECORD** record);
};

// The model-specific register whose bits 8-15 hold the present clock ratio.
inline constexpr uint32_t IA32_PERF_STATUS = 0x198;
// Its bits 8-15 hold the processor's default ratio.
inline constexpr uint32_t MSR_PLATFORM_INFO = 0xCE;
// Its low byte holds the ratio of the first turbo ratio limit.
inline constexpr uint32_t MSR_TURBO_RATIO_LIMIT = 0x1AD;
