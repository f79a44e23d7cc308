#include "update/net/tcp_connection.h"

#include <algorithm>

#include "uefi/hardware.h"

namespace update {
namespace {

constexpr uint8_t kTimeToLive = 128;
constexpr EFI_TCP4_OPTION kOptions = {.ReceiveBufferSize = 65535,
                                      .SendBufferSize = 65535,
                                      .MaxSynBackLog = 5,
                                      // A server that can be reached answers within a second or two; one that
                                      // cannot must not keep the user waiting for long.
                                      .ConnectionTimeout = 5,
                                      .DataRetries = 12,
                                      .FinTimeout = 2,
                                      .TimeWaitTimeout = 1,
                                      .KeepAliveProbes = 6,
                                      .KeepAliveTime = 7200,
                                      .KeepAliveInterval = 30,
                                      .EnableNagle = true};

// Only for a driver that overlooks its own time-out.
constexpr uint64_t kConnectTimeout = uefi::Seconds(kOptions.ConnectionTimeout + 1);

// Aborting is the driver's own business: it sends the reset and ends the connection at once. One that takes
// longer is not waited for.
constexpr uint64_t kAbortTimeout = uefi::Seconds(1);

// The dynamic ports. The stock driver counts its own from the same number at every boot, so after a reset
// that cut a connection off the server still held the port that came next, and the next connect failed.
constexpr uint32_t kFirstDynamicPort = 49152;
constexpr uint32_t kDynamicPortCount = 65536 - kFirstDynamicPort;
// A port that another instance holds is refused; a few tries find a free one.
constexpr int kPortTries = 4;

// The counter has run for as long as the machine has, which is never the same twice at the moment of a
// connect; the clock differs from one boot to the next as well.
uint16_t ChooseSourcePort() {
  const uint64_t mixed = uefi::ReadTsc() ^ GetRandom32();
  return static_cast<uint16_t>(kFirstDynamicPort + (mixed ^ mixed >> 16 ^ mixed >> 32) % kDynamicPortCount);
}

}  // namespace

// The reset takes the token and its data back from the driver, so both may be the caller's locals.
template <class Token, class Member>
EFI_STATUS TcpConnection::Perform(PolledToken<Token>& token, Member member, uint64_t timeout,
                                  const StopCheck& stop) {
  if (!tcp_) return EFI_NOT_STARTED;
  EFI_STATUS status = token.Submit(tcp_, member);
  if (!EFI_ERROR(status)) status = token.Wait(tcp_, timeout, stop);
  if (EFI_ERROR(status)) Reset();
  return status;
}

// Configuring the instance away ends it without a word to the peer, which then keeps its end open.
void TcpConnection::Reset() {
  if (!tcp_) return;
  PolledToken<EFI_TCP4_CLOSE_TOKEN> token;
  token.AbortOnClose = true;
  if (!EFI_ERROR(token.Submit(tcp_, &EFI_TCP4_PROTOCOL::Close))) token.Wait(tcp_, kAbortTimeout);
  tcp_.Close();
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
  status = EFI_ACCESS_DENIED;
  for (int tries = 0; status == EFI_ACCESS_DENIED && tries < kPortTries; ++tries) {
    data.AccessPoint.StationPort = ChooseSourcePort();
    status = tcp_->Configure(tcp_.get(), &data);
  }
  if (EFI_ERROR(status)) return Failed("TCP Configure Fail\n", status);
  DebugPrint("StationPort = %d\n", data.AccessPoint.StationPort);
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

EFI_STATUS TcpConnection::Receive(ByteSpan& segment, const StopCheck& stop) {
  EFI_TCP4_RECEIVE_DATA data = {
      .DataLength = kSegmentSize, .FragmentCount = 1, .FragmentTable = {{kSegmentSize, segment_.data()}}};
  io_token_.RxData = &data;
  const EFI_STATUS status = Perform(io_token_, &EFI_TCP4_PROTOCOL::Receive, kNetworkTimeout, stop);
  if (EFI_ERROR(status)) return status;
  segment = ByteSpan(segment_).first(std::min<size_t>(data.FragmentTable[0].FragmentLength, kSegmentSize));
  return EFI_SUCCESS;
}

EFI_STATUS TcpConnection::Close() {
  if (!tcp_) return EFI_SUCCESS;
  PolledToken<EFI_TCP4_CLOSE_TOKEN> token;
  const EFI_STATUS status = Perform(token, &EFI_TCP4_PROTOCOL::Close);
  tcp_.Close();
  return EFI_ERROR(status) ? Failed("close Cmd Tcp4 fail2\n", status) : status;
}

}  // namespace update
