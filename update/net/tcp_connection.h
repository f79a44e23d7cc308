// One outgoing TCP connection. Every wait is bounded, and a failed operation resets the connection.
#pragma once

#include "uefi/protocols/tcp4.h"
#include "update/net/transport.h"

namespace update {

class TcpConnection {
 public:
  // Where a connection starts, where it goes, and by which way.
  struct Path {
    EFI_HANDLE agent;
    EFI_HANDLE controller;
    EFI_TCP4_ACCESS_POINT ends;
    RouteTable routes;
  };

  EFI_STATUS Open(const Path& path);
  bool IsOpen() const { return static_cast<bool>(tcp_); }

  EFI_STATUS Send(ByteSpan bytes);

  // The next bytes, valid until the next call. EFI_CONNECTION_FIN when the peer has closed its side. An error
  // from `stop` ends the wait, and the connection.
  EFI_STATUS Receive(ByteSpan& segment, const StopCheck& stop = {});

  EFI_STATUS Close();
  // Gives the connection up and tells the peer so, which a mere reset of the instance does not.
  void Reset();

 private:
  static constexpr size_t kSegmentSize = 4096;

  EFI_STATUS TCP_Configure(const Path& path);
  template <class Token, class Member>
  EFI_STATUS Perform(PolledToken<Token>& token, Member member, uint64_t timeout = kNetworkTimeout,
                     const StopCheck& stop = {});

  std::array<uint8_t, kSegmentSize> segment_;
  PolledToken<EFI_TCP4_IO_TOKEN> io_token_;
  ServiceChild<EFI_TCP4_PROTOCOL> tcp_;
};

}  // namespace update
