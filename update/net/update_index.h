// The update index: the server's list of the firmware releases for a board.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace update {

struct IndexRecord {
  uint64_t Version = 0;
  uint8_t Year = 0;  // Since 2000.
  uint8_t Month = 0;
  uint8_t Day = 0;
  std::u16string ROMPath;  // The folder on the server, without a separator at its end.
  std::u16string Name;     // The archive's file name.
};

// The newest among the first 20 records. Without any: a version older than every board's, and no file.
IndexRecord AnalyzeIdx(std::string_view text);

}  // namespace update
