// The HTTP client: GET requests, one after the other, over a connection that is kept alive.
#pragma once

#include "update/net/http_message.h"
#include "update/net/tcp_connection.h"
#include "update/net/update_index.h"

namespace update {

// What one response may take: all of it within `deadline`, and at least `min_bytes_per_window` in every
// stretch of `kRateWindow`. A server that sends a byte now and then would otherwise hold a wait open for
// good, since each byte starts the wait for the next one afresh.
struct TransferBounds {
  uint64_t deadline;
  size_t min_bytes_per_window;
};

class HttpClient {
 public:
  static constexpr uint64_t kRateWindow = uefi::Seconds(10);

  HttpClient(EFI_HANDLE agent, EFI_IPv4_ADDRESS station, EFI_IPv4_ADDRESS subnet_mask);

  EFI_STATUS Connect(EFI_HANDLE controller, EFI_IPv4_ADDRESS server, RouteTable routes);
  EFI_STATUS Disconnect();

  // EFI_ABORTED when `cancelled` said so, EFI_TIMEOUT when the response broke its bounds.
  EFI_STATUS HTTP_GET(std::string_view host, std::string_view path, size_t max_size,
                      const TransferBounds& bounds, uefi::Buffer& body);
  EFI_STATUS GetIndex(std::string_view host, std::string_view path);

  // Asked during every wait for a response; true gives the request up. The caller of the interfaces sets it.
  std::function<bool()> cancelled;

  // The newest release in the index last fetched.
  std::optional<IndexRecord> IdexDataptr;

 private:
  EFI_STATUS Exchange(std::string_view request, const TransferBounds& bounds, HttpResponse& response);

  TcpConnection::Path path_;
  TcpConnection connection_;
};

}  // namespace update
