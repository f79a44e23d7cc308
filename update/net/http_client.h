// The HTTP client: GET requests, one after the other, over a connection that is kept alive.
#pragma once

#include "update/net/http_message.h"
#include "update/net/tcp_connection.h"
#include "update/net/update_index.h"

namespace update {

class HttpClient {
 public:
  HttpClient(EFI_HANDLE agent, EFI_IPv4_ADDRESS station, EFI_IPv4_ADDRESS subnet_mask);

  EFI_STATUS Connect(EFI_HANDLE controller, EFI_IPv4_ADDRESS server, RouteTable routes);
  EFI_STATUS Disconnect();

  EFI_STATUS HTTP_GET(std::string_view host, std::string_view path, size_t max_size, uefi::Buffer& body);
  EFI_STATUS GetIndex(std::string_view host, std::string_view path);

  // The newest release in the index last fetched.
  std::optional<IndexRecord> IdexDataptr;

 private:
  EFI_STATUS Exchange(std::string_view request, HttpResponse& response);

  TcpConnection::Path path_;
  TcpConnection connection_;
};

}  // namespace update
