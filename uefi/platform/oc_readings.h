// Where the present value of an overclocking setting can be read. A setting is named by its prompt's string.
#pragma once

#include "uefi/base.h"

inline constexpr uint64_t kMemoryControllerBase = 0xFED10000;
// Channel B's registers lie so far behind channel A's.
inline constexpr uint16_t kMemoryChannelStride = 0x400;

// Some bits of a 32-bit register of the memory controller.
struct OC_REGISTER_ITEM {
  EFI_STRING_ID prompt;
  uint16_t offset;
  uint8_t shift;
  uint8_t width;
};

// A timing that each channel has: the offset is channel A's.
using OC_TIMING_ITEM = OC_REGISTER_ITEM;

// clang-format off
inline constexpr OC_TIMING_ITEM kOcTimingItems[] = {
    {6721, 0x4070, 16, 5},   // tCL
    {6725, 0x4000,  0, 6},   // tRCD and tRP
    {6757, 0x4000,  8, 7},   // tRAS
    {6731, 0x4004,  8, 5},   // tRRD
    {6737, 0x4004, 16, 5},   // tRRD within a bank group
    {6735, 0x423C,  0, 16},  // tREFI
    {6739, 0x423C, 16, 10},  // tRFC
    {6741, 0x4000, 24, 7},   // tWR
    {6745, 0x4000, 16, 4},   // tRTP
    {6747, 0x4004,  0, 7},   // tFAW
    {6755, 0x4070, 22, 5},   // tCWL
    // Turn-around times: read to read, write to write, read to write, write to read.
    {7440, 0x4014, 0, 7}, {7442, 0x4014, 8, 7}, {7444, 0x4014, 16, 7}, {7446, 0x4014, 24, 7},
    {7412, 0x400C, 0, 7}, {7414, 0x400C, 8, 7}, {7416, 0x400C, 16, 7}, {7418, 0x400C, 24, 7},
    {7428, 0x4010, 0, 7}, {7430, 0x4010, 8, 7}, {7432, 0x4010, 16, 7}, {7434, 0x4010, 24, 7},
    {7420, 0x4018, 0, 7}, {7422, 0x4018, 8, 7}, {7424, 0x4018, 16, 7}, {7426, 0x4018, 24, 7},
    // Precharge and power-down times.
    {7406, 0x4008, 0, 7}, {7408, 0x4008, 8, 7}, {7454, 0x4008, 16, 7}, {7456, 0x4008, 24, 7},
};

inline constexpr OC_REGISTER_ITEM kOcRegisterItems[] = {
    // The round-trip latency of each rank of channel A, then of channel B.
    {7480, 0x4020, 0, 7}, {7481, 0x4020, 8, 7}, {7482, 0x4020, 16, 7}, {7483, 0x4020, 24, 7},
    {7484, 0x4420, 0, 7}, {7485, 0x4420, 8, 7}, {7486, 0x4420, 16, 7}, {7487, 0x4420, 24, 7},
    // Their I/O latencies.
    {7496, 0x4024, 0, 4}, {7497, 0x4024, 4, 4}, {7498, 0x4024, 8, 4}, {7499, 0x4024, 12, 4},
    {7500, 0x4424, 0, 4}, {7501, 0x4424, 4, 4}, {7502, 0x4424, 8, 4}, {7503, 0x4424, 12, 4},
    // Two offsets to those, for each channel.
    {7513, 0x4024, 16, 7}, {7515, 0x4424, 16, 7}, {7518, 0x4024, 24, 7}, {7520, 0x4424, 24, 7},
};
// clang-format on

// The interface that is installed under a voltage service's GUID is this function itself.
using OC_VOLTAGE_SERVICE = void EFIAPI(uint64_t* millivolts);

struct OC_VOLTAGE_ITEM {
  EFI_STRING_ID prompt;
  EFI_GUID service;
};

inline constexpr OC_VOLTAGE_ITEM kOcVoltageItems[] = {
    {6887, "2AE82C66-56F0-47CC-AC88-6413DF3D2B13"_guid}, {6905, "EACA84BB-4521-4DDB-A0F0-D88F43AF6D64"_guid},
    {6901, "B5C460EC-F065-4B46-A46C-57A579B0BDA3"_guid}, {6903, "9655D846-8F47-4C1C-BC18-97C1837393AE"_guid},
    {6917, "112CC07F-BDF5-494F-8777-BFECB9EC54F2"_guid}, {6929, "7A820971-026C-4413-8509-D128274A2B7B"_guid},
    {6947, "D9E31335-3EAE-43A0-927D-353E730E9C02"_guid}, {6951, "66C2F07E-50C2-4C72-A269-21DDB398416B"_guid},
    {6937, "A1A9053A-BA8A-4461-BC31-A2C9DEDEE9ED"_guid}, {6943, "A1A9053A-BA8A-4461-BC31-A2C9DEDEE9ED"_guid},
    {6941, "86F3F3A1-ACD6-4FB0-B757-A124CCFF228D"_guid}, {6945, "AA177CC9-B1E8-4795-9828-7430FFA36D04"_guid},
};
