#include "update/net/update_index.h"

#include <algorithm>

#include "uefi/text.h"
#include "update/net/trace.h"

namespace update {
namespace {

constexpr size_t kMaxRecords = 20;
constexpr uint64_t kFirstYear = 2000;
constexpr size_t kMaxValueLength = 255;

constexpr std::string_view kVersionTag = "<version>";
constexpr std::string_view kDateTag = "<release-date>";
constexpr std::string_view kPathTag = "<path>";

// Moves to just behind the next such tag.
bool SkipPast(std::string_view& text, std::string_view tag) {
  const size_t position = text.find(tag);
  if (position == text.npos) {
    DebugPrint("can't find %a\n", tag);
    return false;
  }
  text.remove_prefix(position + tag.size());
  return true;
}

// A longer value is cut, but stays too long to be requested.
std::string_view RestOfLine(std::string_view text) {
  return text.substr(0, std::min(text.find_first_of("\r\n"), kMaxValueLength));
}

// The digits at the start, after any blanks; zero without any, or with too many.
uint64_t LeadingNumber(std::string_view text) {
  text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
  return uefi::ParseUnsigned(text.substr(0, text.find_first_not_of("0123456789"))).value_or(0);
}

void ParseDate(std::string_view line, IndexRecord& record) {
  const auto fields = uefi::Split(line, '/');
  if (fields.size() < 2) return;
  record.Day = LeadingNumber(fields[0]);
  if (fields.size() < 3) return;
  record.Month = LeadingNumber(fields[1]);
  record.Year = LeadingNumber(fields[2]) - kFirstYear;
}

void GetPath(std::string_view text, IndexRecord& record) {
  const char separator = text.find('\\') != text.npos ? '\\' : '/';
  const size_t start = text.find(separator);
  if (start == text.npos) {
    DebugPrint("GetPath: can't find symbol\n");
    return;
  }
  const std::string_view path = RestOfLine(text.substr(start));
  const size_t last = path.rfind(separator);
  record.ROMPath = uefi::ToUcs2(path.substr(0, last));
  record.Name = uefi::ToUcs2(path.substr(last + 1));
}

// `text` runs from behind a version tag to the next one, so that no record borrows from another.
std::optional<IndexRecord> ParseRecord(std::string_view text) {
  IndexRecord record = {.Version = LeadingNumber(text)};
  DebugPrint("Version=%04d\n", record.Version);
  if (!SkipPast(text, kDateTag)) return std::nullopt;
  ParseDate(RestOfLine(text), record);
  if (!SkipPast(text, kPathTag)) return std::nullopt;
  GetPath(text, record);
  return record;
}

}  // namespace

std::optional<IndexRecord> AnalyzeIdx(std::string_view text) {
  std::optional<IndexRecord> newest;
  for (size_t count = 0; count < kMaxRecords && SkipPast(text, kVersionTag); ++count) {
    auto record = ParseRecord(text.substr(0, text.find(kVersionTag)));
    if (record && (!newest || record->Version >= newest->Version)) newest = std::move(record);
  }
  return newest;
}

}  // namespace update
