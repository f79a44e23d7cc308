// The marker codes of a JPEG file.
#pragma once

#include <cstdint>

namespace engine::jpeg {

inline constexpr uint8_t kMarkerPrefix = 0xFF;

inline constexpr uint8_t kBaselineFrame = 0xC0;
inline constexpr uint8_t kHuffmanTables = 0xC4;
inline constexpr uint8_t kFirstRestart = 0xD0;
inline constexpr uint8_t kLastRestart = 0xD7;
inline constexpr uint8_t kStartOfImage = 0xD8;
inline constexpr uint8_t kEndOfImage = 0xD9;
inline constexpr uint8_t kStartOfScan = 0xDA;
inline constexpr uint8_t kQuantisationTables = 0xDB;
inline constexpr uint8_t kRestartInterval = 0xDD;
inline constexpr uint8_t kApplication0 = 0xE0;
inline constexpr uint8_t kComment = 0xFE;

constexpr bool IsRestart(uint8_t marker) { return marker >= kFirstRestart && marker <= kLastRestart; }

}  // namespace engine::jpeg
