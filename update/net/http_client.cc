#include "update/net/http_client.h"

namespace update {
namespace {

constexpr uint16_t kHttpPort = 80;
constexpr size_t kMaxIndexSize = 1 << 20;
// The index is a few lines, which any server that works sends at once.
constexpr TransferBounds kIndexBounds = {.deadline = uefi::Seconds(15), .min_bytes_per_window = 256};

}  // namespace

HttpClient::HttpClient(EFI_HANDLE agent, EFI_IPv4_ADDRESS station, EFI_IPv4_ADDRESS subnet_mask)
    : path_{.agent = agent,
            .ends = {.StationAddress = station,
                     .SubnetMask = subnet_mask,
                     .RemotePort = kHttpPort,
                     .ActiveFlag = true}} {}

EFI_STATUS HttpClient::Connect(EFI_HANDLE controller, EFI_IPv4_ADDRESS server, RouteTable routes) {
  DebugPrint("HTTP Connect\n");
  path_.controller = controller;
  path_.ends.RemoteAddress = server;
  path_.routes = std::move(routes);
  return connection_.Open(path_);
}

EFI_STATUS HttpClient::Disconnect() {
  DebugPrint("HTTP Disconnect\n");
  return connection_.Close();
}

EFI_STATUS HttpClient::HTTP_GET(std::string_view host, std::string_view path, size_t max_size,
                                const TransferBounds& bounds, uefi::Buffer& body) {
  const auto request = BuildHttpRequest(host, path);
  if (!request) return Failed("GET Fail\n", kHttpFailure);

  HttpResponse response(max_size);
  EFI_STATUS status = Exchange(*request, bounds, response);
  // A server closes an idle connection, and the user may have taken minutes over a question.
  if (EFI_ERROR(status) && status != EFI_TIMEOUT && status != EFI_ABORTED && !response.started()) {
    status = connection_.Open(path_);
    if (!EFI_ERROR(status)) status = Exchange(*request, bounds, response);
  }
  if (EFI_ERROR(status)) {
    // The rest of this response must not be taken for the next.
    connection_.Reset();
    DebugPrint("HTTP Receive Fail: %r\n", status);
    const bool own = status == EFI_CONNECTION_FIN || status == EFI_TIMEOUT || status == EFI_ABORTED;
    return own ? status : kHttpFailure;
  }
  body = response.TakeBody();
  return EFI_SUCCESS;
}

EFI_STATUS HttpClient::Exchange(std::string_view request, const TransferBounds& bounds,
                                HttpResponse& response) {
  uefi::Event deadline = uefi::Event::Timer();
  uefi::Event window = uefi::Event::Timer();
  EFI_STATUS status = deadline.StartOnce(bounds.deadline);
  if (!EFI_ERROR(status)) status = window.StartPeriodic(kRateWindow);
  if (EFI_ERROR(status)) return Failed("Create Time Event fail = %r\n", status);

  size_t received = 0;
  size_t received_before_window = 0;
  const StopCheck stop = [&]() -> EFI_STATUS {
    if (cancelled && cancelled()) return Failed("HTTP cancelled\n", EFI_ABORTED);
    if (deadline.Check()) {
      DebugPrint("HTTP deadline passed after %d bytes\n", received);
      return EFI_TIMEOUT;
    }
    if (!window.Check()) return EFI_SUCCESS;
    if (received - received_before_window < bounds.min_bytes_per_window) {
      DebugPrint("HTTP too slow: %d bytes in the last window\n", received - received_before_window);
      return EFI_TIMEOUT;
    }
    received_before_window = received;
    return EFI_SUCCESS;
  };

  DebugPrint("TransferData = %a\n", request);
  status = connection_.Send(ElementBytes(request));
  DebugPrint("HttpTransmit Status = %r\n", status);
  while (!EFI_ERROR(status) && !response.complete()) {
    ByteSpan segment;
    status = connection_.Receive(segment, stop);
    received += segment.size();
    if (!EFI_ERROR(status)) status = response.Append(segment);
    // Between the waits too, for a server that never lets one of them last.
    if (!EFI_ERROR(status) && !response.complete()) status = stop();
  }
  return status;
}

EFI_STATUS HttpClient::GetIndex(std::string_view host, std::string_view path) {
  IdexDataptr.reset();
  uefi::Buffer text;
  const EFI_STATUS status = HTTP_GET(host, path, kMaxIndexSize, kIndexBounds, text);
  DebugPrint("GET_Idx Status = %r\ncontentBufferSize = %d\n", status, text.size());
  if (EFI_ERROR(status)) return status;

  IdexDataptr = AnalyzeIdx({reinterpret_cast<const char*>(text.data()), text.size()});
  if (!IdexDataptr) return kHttpFailure;
  DebugPrint("Final (HTTPptr->IdexDataptr)->Version = %04d\n", IdexDataptr->Version);
  DebugPrint("Final (HTTPptr->IdexDataptr)->ROMPath = %s\n", IdexDataptr->ROMPath);
  DebugPrint("Final (HTTPptr->IdexDataptr)->Name = %s\n", IdexDataptr->Name);
  return EFI_SUCCESS;
}

}  // namespace update
