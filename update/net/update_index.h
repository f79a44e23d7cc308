// The update index: the server's list of the firmware releases for a board.
#pragma once

#include <cstdint>
#include <optional>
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

// The newest among the first 20 records. Nothing when there is none, as in a page that only the network's
// sign-in portal or a misconfigured server sends: that is no sign that the firmware is up to date.
std::optional<IndexRecord> AnalyzeIdx(std::string_view text);

}  // namespace update
