// The HTTP/1.1 GET request, and the response that is put together from the segments of a connection.
#pragma once

#include "uefi/pool.h"

namespace update {

// What the HTTP client reports for a failure of its own protocol.
inline constexpr EFI_STATUS kHttpFailure = ~EFI_STATUS{0};

// Nothing for a host or path that is empty or too long, or that could add to the request: the path comes from
// the server's index.
std::optional<std::string> BuildHttpRequest(std::string_view host, std::string_view path);

// Takes only status 200, and only a body whose length is announced.
class HttpResponse {
 public:
  explicit HttpResponse(size_t max_body_size) : max_body_size_(max_body_size) {}

  // Takes the next bytes, split anywhere. After a failure there is no point in going on.
  EFI_STATUS Append(ByteSpan segment);

  bool started() const { return !header_.empty(); }
  bool complete() const { return body_ && received_ == body_->size(); }

  // Only once complete.
  uefi::Buffer TakeBody() { return std::move(*body_); }

 private:
  EFI_STATUS AppendToHeader(ByteReader& in);
  EFI_STATUS StartBody();

  size_t max_body_size_;
  std::string header_;
  std::optional<uefi::Buffer> body_;
  size_t received_ = 0;
};

}  // namespace update
