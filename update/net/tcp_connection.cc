#include "update/net/tcp_connection.h"

#include <algorithm>

namespace update {
namespace {

constexpr uint8_t kTimeToLive = 128;
constexpr EFI_TCP4_OPTION kOptions = {.ReceiveBufferSize = 65535,
                                      .SendBufferSize = 65535,
                                      .MaxSynBackLog = 5,
                                      .ConnectionTimeout = 15,
                                      .DataRetries = 12,
                                      .FinTimeout = 2,
                                      .TimeWaitTimeout = 1,
                                      .KeepAliveProbes = 6,
                                      .KeepAliveTime = 7200,
                                      .KeepAliveInterval = 30,
                                      .EnableNagle = true};

// Only for a driver that overlooks its own time-out.
constexpr uint64_t kConnectTimeout = uefi::Seconds(kOptions.ConnectionTimeout + 1);

}  // namespace

// The reset takes the token and its data back from the driver, so both may be the caller's locals.
template <class Token, class Member>
EFI_STATUS TcpConnection::Perform(PolledToken<Token>& token, Member member, uint64_t timeout) {
  if (!tcp_) return EFI_NOT_STARTED;
  EFI_STATUS status = token.Submit(tcp_, member);
  if (!EFI_ERROR(status)) status = token.Wait(tcp_, timeout);
  if (EFI_ERROR(status)) Reset();
  return status;
}

EFI_STATUS TcpConnection::Open(const Path& path) {
  EFI_STATUS status = TCP_Configure(path);
  if (EFI_ERROR(status)) {
    Reset();
    return status;
  }
  DebugPrint("TCP Connect\n");
  PolledToken<EFI_TCP4_CONNECTION_TOKEN> token;
  status = Perform(token, &EFI_TCP4_PROTOCOL::Connect, kConnectTimeout);
  return EFI_ERROR(status) ? Failed("Connect to Flag Fail=%r\n", status) : status;
}

EFI_STATUS TcpConnection::TCP_Configure(const Path& path) {
  EFI_STATUS status = tcp_.Open(
      path.controller, path.agent,
      {"Locate Tcp4 Binding Protocol Fail\n", "Create Tcp Instance Fail\n", "Open Tcp Protocol Fail\n"});
  if (EFI_ERROR(status)) return Failed("Open Tcp4 Protocol Fail\n", status);

  DebugPrint("RemoteAddr = %s \nRemotePort = %d\n", AddressText(path.ends.RemoteAddress),
             path.ends.RemotePort);
  EFI_TCP4_OPTION options = kOptions;
  EFI_TCP4_CONFIG_DATA data = {
      .TimeToLive = kTimeToLive, .AccessPoint = path.ends, .ControlOption = &options};
  status = tcp_->Configure(tcp_.get(), &data);
  if (EFI_ERROR(status)) return Failed("TCP Configure Fail\n", status);
  status = AddRoutes(tcp_, path.routes);
  return EFI_ERROR(status) ? Failed("TCP Add Route Fail, Status = %r\n", status) : status;
}

EFI_STATUS TcpConnection::Send(ByteSpan bytes) {
  EFI_TCP4_TRANSMIT_DATA data = {.Push = true,
                                 .DataLength = static_cast<uint32_t>(bytes.size()),
                                 .FragmentCount = 1,
                                 .FragmentTable = {FragmentOf(bytes)}};
  io_token_.TxData = &data;
  return Perform(io_token_, &EFI_TCP4_PROTOCOL::Transmit);
}

EFI_STATUS TcpConnection::Receive(ByteSpan& segment) {
  EFI_TCP4_RECEIVE_DATA data = {
      .DataLength = kSegmentSize, .FragmentCount = 1, .FragmentTable = {{kSegmentSize, segment_.data()}}};
  io_token_.RxData = &data;
  const EFI_STATUS status = Perform(io_token_, &EFI_TCP4_PROTOCOL::Receive);
  if (EFI_ERROR(status)) return status;
  segment = ByteSpan(segment_).first(std::min<size_t>(data.FragmentTable[0].FragmentLength, kSegmentSize));
  return EFI_SUCCESS;
}

EFI_STATUS TcpConnection::Close() {
  if (!tcp_) return EFI_SUCCESS;
  PolledToken<EFI_TCP4_CLOSE_TOKEN> token;
  const EFI_STATUS status = Perform(token, &EFI_TCP4_PROTOCOL::Close);
  Reset();
  return EFI_ERROR(status) ? Failed("close Cmd Tcp4 fail2\n", status) : status;
}

}  // namespace update
