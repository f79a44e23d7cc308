// The base types and status codes of the UEFI standard, for x86-64.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The calling convention of everything that the firmware calls or offers.
#define EFIAPI __attribute__((ms_abi))

// Other drivers may store any non-zero byte for TRUE, which `bool` cannot hold.
using BOOLEAN = uint8_t;

using EFI_STATUS = uint64_t;
using EFI_HANDLE = struct EFI_HANDLE_OPAQUE*;
using EFI_EVENT = struct EFI_EVENT_OPAQUE*;
using EFI_HII_HANDLE = struct EFI_HII_HANDLE_OPAQUE*;
using EFI_STRING_ID = uint16_t;
using EFI_TPL = size_t;
using EFI_LBA = uint64_t;
using EFI_PHYSICAL_ADDRESS = uint64_t;

constexpr EFI_STATUS EFI_ERROR_BIT = 1ull << 63;
constexpr bool EFI_ERROR(EFI_STATUS status) { return (status & EFI_ERROR_BIT) != 0; }

constexpr EFI_STATUS EFI_SUCCESS = 0;
constexpr EFI_STATUS EFI_LOAD_ERROR = EFI_ERROR_BIT | 1;
constexpr EFI_STATUS EFI_INVALID_PARAMETER = EFI_ERROR_BIT | 2;
constexpr EFI_STATUS EFI_UNSUPPORTED = EFI_ERROR_BIT | 3;
constexpr EFI_STATUS EFI_BAD_BUFFER_SIZE = EFI_ERROR_BIT | 4;
constexpr EFI_STATUS EFI_BUFFER_TOO_SMALL = EFI_ERROR_BIT | 5;
constexpr EFI_STATUS EFI_NOT_READY = EFI_ERROR_BIT | 6;
constexpr EFI_STATUS EFI_DEVICE_ERROR = EFI_ERROR_BIT | 7;
constexpr EFI_STATUS EFI_WRITE_PROTECTED = EFI_ERROR_BIT | 8;
constexpr EFI_STATUS EFI_OUT_OF_RESOURCES = EFI_ERROR_BIT | 9;
constexpr EFI_STATUS EFI_VOLUME_CORRUPTED = EFI_ERROR_BIT | 10;
constexpr EFI_STATUS EFI_VOLUME_FULL = EFI_ERROR_BIT | 11;
constexpr EFI_STATUS EFI_NO_MEDIA = EFI_ERROR_BIT | 12;
constexpr EFI_STATUS EFI_MEDIA_CHANGED = EFI_ERROR_BIT | 13;
constexpr EFI_STATUS EFI_NOT_FOUND = EFI_ERROR_BIT | 14;
constexpr EFI_STATUS EFI_ACCESS_DENIED = EFI_ERROR_BIT | 15;
constexpr EFI_STATUS EFI_NO_RESPONSE = EFI_ERROR_BIT | 16;
constexpr EFI_STATUS EFI_NO_MAPPING = EFI_ERROR_BIT | 17;
constexpr EFI_STATUS EFI_TIMEOUT = EFI_ERROR_BIT | 18;
constexpr EFI_STATUS EFI_NOT_STARTED = EFI_ERROR_BIT | 19;
constexpr EFI_STATUS EFI_ALREADY_STARTED = EFI_ERROR_BIT | 20;
constexpr EFI_STATUS EFI_ABORTED = EFI_ERROR_BIT | 21;
constexpr EFI_STATUS EFI_ICMP_ERROR = EFI_ERROR_BIT | 22;
constexpr EFI_STATUS EFI_TFTP_ERROR = EFI_ERROR_BIT | 23;
constexpr EFI_STATUS EFI_PROTOCOL_ERROR = EFI_ERROR_BIT | 24;
constexpr EFI_STATUS EFI_INCOMPATIBLE_VERSION = EFI_ERROR_BIT | 25;
constexpr EFI_STATUS EFI_SECURITY_VIOLATION = EFI_ERROR_BIT | 26;
constexpr EFI_STATUS EFI_CRC_ERROR = EFI_ERROR_BIT | 27;
constexpr EFI_STATUS EFI_END_OF_MEDIA = EFI_ERROR_BIT | 28;
constexpr EFI_STATUS EFI_END_OF_FILE = EFI_ERROR_BIT | 31;
constexpr EFI_STATUS EFI_INVALID_LANGUAGE = EFI_ERROR_BIT | 32;
constexpr EFI_STATUS EFI_COMPROMISED_DATA = EFI_ERROR_BIT | 33;
constexpr EFI_STATUS EFI_WARN_UNKNOWN_GLYPH = 1;
constexpr EFI_STATUS EFI_WARN_DELETE_FAILURE = 2;
constexpr EFI_STATUS EFI_WARN_WRITE_FAILURE = 3;
constexpr EFI_STATUS EFI_WARN_BUFFER_TOO_SMALL = 4;

struct EFI_GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  std::array<uint8_t, 8> Data4;

  bool operator==(const EFI_GUID&) const = default;
};
static_assert(sizeof(EFI_GUID) == 16);

// A GUID in registry format, without braces. A malformed one does not compile.
consteval EFI_GUID operator""_guid(const char* text, size_t length) {
  const auto hex = [text](size_t first, size_t digits) {
    uint32_t value = 0;
    for (size_t i = first; i < first + digits; ++i) {
      const char c = text[i];
      if ((c < '0' || c > '9') && (c < 'A' || c > 'F')) __builtin_unreachable();
      value = value << 4 | (c <= '9' ? c - '0' : c - 'A' + 10);
    }
    return value;
  };
  if (length != sizeof("00000000-0000-0000-0000-000000000000") - 1) __builtin_unreachable();

  EFI_GUID guid{hex(0, 8), static_cast<uint16_t>(hex(9, 4)), static_cast<uint16_t>(hex(14, 4)), {}};
  for (size_t i = 0; i < guid.Data4.size(); ++i) guid.Data4[i] = hex((i < 2 ? 19 : 20) + 2 * i, 2);
  return guid;
}

struct EFI_TIME {
  uint16_t Year;
  uint8_t Month;
  uint8_t Day;
  uint8_t Hour;
  uint8_t Minute;
  uint8_t Second;
  uint8_t Pad1;
  uint32_t Nanosecond;
  int16_t TimeZone;
  uint8_t Daylight;
  uint8_t Pad2;
};
static_assert(sizeof(EFI_TIME) == 16);

constexpr int16_t EFI_UNSPECIFIED_TIMEZONE = 0x07FF;
