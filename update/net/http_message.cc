#include "update/net/http_message.h"

#include <algorithm>

#include "uefi/text.h"
#include "update/net/trace.h"

namespace update {
namespace {

constexpr size_t kMaxTargetLength = 127;
constexpr size_t kMaxHeaderSize = 16 << 10;
constexpr uint64_t kStatusOk = 200;

bool IsOneWord(std::string_view text) {
  const auto is_visible = [](uint8_t c) { return c != ' ' && uefi::IsPrintableAscii(c); };
  return !text.empty() && text.size() <= kMaxTargetLength && std::ranges::all_of(text, is_visible);
}

std::string_view TrimWhiteSpace(std::string_view text) {
  constexpr std::string_view kWhiteSpace = " \t\r";
  text.remove_prefix(std::min(text.find_first_not_of(kWhiteSpace), text.size()));
  return text.substr(0, text.find_last_not_of(kWhiteSpace) + 1);
}

std::optional<uint64_t> GetResponseCode(std::string_view status_line) {
  const auto words = uefi::Split(TrimWhiteSpace(status_line), ' ');
  if (words.size() < 2 || !words[0].starts_with("HTTP/")) return std::nullopt;
  return uefi::ParseUnsigned(words[1]);
}

std::optional<std::string_view> FindField(std::span<const std::string_view> lines, std::string_view name) {
  for (const std::string_view line : lines) {
    const size_t colon = line.find(':');
    if (colon != line.npos && uefi::EqualsIgnoringCase(line.substr(0, colon), name)) {
      return TrimWhiteSpace(line.substr(colon + 1));
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> BuildHttpRequest(std::string_view host, std::string_view path) {
  if (!IsOneWord(host) || !IsOneWord(path)) return std::nullopt;
  std::string request = "GET ";
  request.append(path).append(" HTTP/1.1\r\nAccept: */*\r\nHost: ");
  return request.append(host).append("\r\nConnection: Keep-Alive\r\n\r\n");
}

EFI_STATUS HttpResponse::Append(ByteSpan segment) {
  ByteReader in(segment);
  if (!body_) {
    const EFI_STATUS status = AppendToHeader(in);
    if (!body_) return status;
  }
  const ByteSpan part = in.Bytes(std::min(in.remaining(), body_->size() - received_));
  std::ranges::copy(part, body_->begin() + received_);
  received_ += part.size();
  return EFI_SUCCESS;
}

EFI_STATUS HttpResponse::AppendToHeader(ByteReader& in) {
  while (!in.AtEnd()) {
    if (header_.size() == kMaxHeaderSize) return kHttpFailure;
    header_ += static_cast<char>(in.U8());
    if (header_.ends_with("\r\n\r\n")) return StartBody();
  }
  return EFI_SUCCESS;
}

EFI_STATUS HttpResponse::StartBody() {
  const auto lines = uefi::Split(header_, '\n');
  const auto code = GetResponseCode(lines.front());
  DebugPrint("GetResponseCode 2 code = %d\n", code.value_or(0));
  if (code != kStatusOk) return kHttpFailure;

  // With a transfer coding, the length would not be that of the file.
  if (FindField(lines, "Transfer-Encoding")) return kHttpFailure;
  const auto length = uefi::ParseUnsigned(FindField(lines, "Content-Length").value_or(""));
  DebugPrint("MediaDataSize = %d\n", length.value_or(-1));
  if (!length || *length > max_body_size_) return kHttpFailure;
  body_ = uefi::Buffer::Allocate(*length);
  return body_ ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

}  // namespace update
