#include "tests/fake_firmware/network_card.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <utility>

#include "tests/fake_firmware/events.h"
#include "tests/fake_firmware/handles.h"
#include "uefi/event.h"
#include "uefi/handles.h"
#include "uefi/platform/network_stack.h"
#include "uefi/protocols/managed_network.h"
#include "uefi/protocols/tcp4.h"
#include "uefi/protocols/udp4.h"
#include "uefi/variables.h"

namespace fake {
namespace {

using uefi::Method;

template <class Token>
EFI_STATUS Complete(Token* token, EFI_STATUS status = EFI_SUCCESS) {
  token->Status = status;
  gBS->SignalEvent(token->Event);
  return EFI_SUCCESS;
}

ByteSpan BytesIn(const EFI_FRAGMENT_DATA& fragment) {
  return {static_cast<const uint8_t*>(fragment.FragmentBuffer), fragment.FragmentLength};
}

// What all instances have in common: at most one token waits, until it is cancelled.
template <class Protocol>
struct Instance : Protocol {
  explicit Instance(NetworkCard& owner) : Protocol{}, card(owner) { this->Poll = Method<&Instance::Idle>; }

  EFI_STATUS Idle() {
    Events::Instance().Busy(std::chrono::milliseconds(1));
    return EFI_NOT_READY;
  }

  template <class Token>
  EFI_STATUS Hold(Token* token) {
    abort = [token] { Complete(token, EFI_ABORTED); };
    return EFI_SUCCESS;
  }

  template <class Argument>
  EFI_STATUS Abort(Argument*) {
    if (abort) std::exchange(abort, nullptr)();
    return EFI_SUCCESS;
  }

  EFI_STATUS AddRoute(BOOLEAN, const EFI_IPv4_ADDRESS*, const EFI_IPv4_ADDRESS*,
                      const EFI_IPv4_ADDRESS* gateway) {
    card.gateways.push_back(*gateway);
    return EFI_SUCCESS;
  }

  NetworkCard& card;
  std::function<void()> abort;
};

struct Udp : Instance<EFI_UDP4_PROTOCOL> {
  explicit Udp(NetworkCard& owner) : Instance(owner) {
    GetModeData = kAlways<EFI_SUCCESS>;
    Configure = Method<&Udp::Abort<EFI_UDP4_CONFIG_DATA>>;
    Routes = Method<&Udp::AddRoute>;
    Transmit = Method<&Udp::Ask>;
    Receive = Method<&Udp::Answer>;
    Cancel = Method<&Udp::Abort<EFI_UDP4_COMPLETION_TOKEN>>;
  }

  EFI_STATUS Ask(EFI_UDP4_COMPLETION_TOKEN* token) {
    card.asked_name_servers.push_back(token->TxData->UdpSessionData->DestinationAddress);
    ByteReader query(BytesIn(token->TxData->FragmentTable[0]));
    ByteWriter out;
    out.U16(query.U16()).BigU16(0x8180).BigU16(1).BigU16(1).U32(0);
    out.Bytes(query.Seek(out.size()).Rest());
    answer = out.BigU16(0xC00C).BigU16(1).BigU16(1).U32(0).BigU16(4).BigU32(0x0A000150).Take();
    return Complete(token);
  }

  EFI_STATUS Answer(EFI_UDP4_COMPLETION_TOKEN* token) {
    if (card.asked_name_servers.back() != card.name_server) return Hold(token);
    data = {.RecycleSignal = recycle.get(),
            .FragmentCount = 1,
            .FragmentTable = {{static_cast<uint32_t>(answer.size()), answer.data()}}};
    token->RxData = &data;
    return Complete(token);
  }

  ByteVector answer;
  EFI_UDP4_RECEIVE_DATA data{};
  uefi::Event recycle = uefi::Event::Plain();
};

struct Tcp : Instance<EFI_TCP4_PROTOCOL> {
  explicit Tcp(NetworkCard& owner) : Instance(owner) {
    Configure = Method<&Tcp::Setup>;
    Routes = Method<&Tcp::AddRoute>;
    Connect = Method<&Tcp::Admit>;
    Transmit = Method<&Tcp::Request>;
    Receive = Method<&Tcp::Respond>;
    Close = Method<&Tcp::Finish>;
  }

  ~Tcp() {
    if (open) ++card.drops;
  }

  EFI_STATUS Setup(EFI_TCP4_CONFIG_DATA* data) {
    if (data) {
      card.source_ports.push_back(data->AccessPoint.StationPort);
      return EFI_SUCCESS;
    }
    if (std::exchange(open, false)) ++card.drops;
    return Abort(data);
  }

  EFI_STATUS Admit(EFI_TCP4_CONNECTION_TOKEN* token) {
    open = true;
    return Complete(token);
  }

  EFI_STATUS Finish(EFI_TCP4_CLOSE_TOKEN* token) {
    if (token->AbortOnClose) {
      if (std::exchange(open, false)) ++card.resets;
      Abort(token);
      return Complete(token);
    }
    if (!card.answers_close) return Hold(token);
    if (std::exchange(open, false)) ++card.closes;
    return Complete(token);
  }

  EFI_STATUS Request(EFI_TCP4_IO_TOKEN* token) {
    if (closed) return Complete(token);
    const ByteSpan bytes = BytesIn(token->TxData->FragmentTable[0]);
    const std::string& request = card.requests.emplace_back(bytes.begin(), bytes.end());
    const size_t start = request.find(' ') + 1;
    const auto found = card.responses.find(request.substr(start, request.find(' ', start) - start));
    unsent = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
    if (found != card.responses.end()) unsent = found->second;
    closed = card.closes_after_response;
    return Complete(token);
  }

  EFI_STATUS Respond(EFI_TCP4_IO_TOKEN* token) {
    if (unsent.empty()) return closed ? EFI_CONNECTION_FIN : Hold(token);
    if (!card.sends_per_second) return Send(token, unsent.size());
    // Held until the next second, unless the client gives it up first.
    Hold(token);
    pace = uefi::Event::Timer([this, token] {
      if (std::exchange(abort, nullptr)) Send(token, *card.sends_per_second);
    });
    return pace.StartOnce(uefi::Seconds(1));
  }

  EFI_STATUS Send(EFI_TCP4_IO_TOKEN* token, size_t most) {
    EFI_FRAGMENT_DATA& fragment = token->RxData->FragmentTable[0];
    fragment.FragmentLength = unsent.substr(0, std::min<size_t>(most, fragment.FragmentLength))
                                  .copy(static_cast<char*>(fragment.FragmentBuffer), fragment.FragmentLength);
    unsent.remove_prefix(fragment.FragmentLength);
    return Complete(token);
  }

  std::string_view unsent;
  bool closed = false;
  bool open = false;
  uefi::Event pace;
};

struct Mnp : Instance<EFI_MANAGED_NETWORK_PROTOCOL> {
  explicit Mnp(NetworkCard& owner) : Instance(owner) {
    GetModeData = Method<&Mnp::Describe>;
    Configure = kAlways<EFI_SUCCESS>;
    Transmit = Method<&Mnp::Send>;
    Receive = Method<&Mnp::Hold<EFI_MANAGED_NETWORK_COMPLETION_TOKEN>>;
    Cancel = Method<&Mnp::Abort<EFI_MANAGED_NETWORK_COMPLETION_TOKEN>>;
  }

  EFI_STATUS Describe(EFI_MANAGED_NETWORK_CONFIG_DATA*, EFI_SIMPLE_NETWORK_MODE* mode) {
    *mode = {.MediaHeaderSize = 14, .CurrentAddress = {{2, 0, 0, 0, 0, 1}}};
    return EFI_SUCCESS;
  }

  EFI_STATUS Send(EFI_MANAGED_NETWORK_COMPLETION_TOKEN* token) {
    card.frames.push_back(ToVector(BytesIn(token->TxData->FragmentTable[0])));
    return Complete(token);
  }
};

struct Ip : EFI_IP4_PROTOCOL {
  explicit Ip(NetworkCard&) : EFI_IP4_PROTOCOL{.Configure = kAlways<EFI_SUCCESS>} {}
};

template <class Child>
struct Binding : EFI_SERVICE_BINDING_PROTOCOL {
  Binding(NetworkCard& owner, EFI_HANDLE controller)
      : EFI_SERVICE_BINDING_PROTOCOL{Method<&Binding::Create>, Method<&Binding::Destroy>}, card(owner) {
    Handles::Instance().Add(Child::kServiceBinding, this, controller);
  }

  EFI_STATUS Create(EFI_HANDLE* handle) {
    auto child = std::make_unique<Child>(card);
    *handle = Handles::Instance().Add(Child::kGuid, child.get());
    children[*handle] = std::move(child);
    return EFI_SUCCESS;
  }

  EFI_STATUS Destroy(EFI_HANDLE handle) {
    Handles::Instance().RemoveHandle(handle);
    children.erase(handle);
    return EFI_SUCCESS;
  }

  NetworkCard& card;
  std::map<EFI_HANDLE, std::unique_ptr<Child>> children;
};

struct Dhcp : EFI_IP4_CONFIG_PROTOCOL {
  explicit Dhcp(NetworkCard& owner)
      : EFI_IP4_CONFIG_PROTOCOL{Method<&Dhcp::Begin>, Method<&Dhcp::End>, Method<&Dhcp::Lease>},
        card(owner) {}

  EFI_STATUS Begin(EFI_EVENT done, EFI_EVENT) {
    timer = uefi::Event::Timer([this, done] {
      if (!card.dhcp_answers_after || ++seconds_waited <= card.dhcp_answers_after->count()) return;
      uefi::WriteVariable(kDnsAddressName, kDnsAddressGuid, uefi::kVolatile, BytesOf(card.name_server));
      timer.Cancel();
      gBS->SignalEvent(done);
    });
    return timer.StartPeriodic(uefi::Seconds(1));
  }

  EFI_STATUS End() {
    timer.Close();
    return EFI_SUCCESS;
  }

  EFI_STATUS Lease(size_t* size, EFI_IP4_IPCONFIG_DATA* data) {
    if (std::exchange(*size, sizeof(*data)) < sizeof(*data)) return EFI_BUFFER_TOO_SMALL;
    *data = {card.lease_address, {255, 255, 255, 0}, 2, routes};
    return EFI_SUCCESS;
  }

  NetworkCard& card;
  uefi::Event timer;
  int seconds_waited = 0;
  EFI_IP4_ROUTE_TABLE routes[2] = {{{10, 0, 0, 0}, {255, 255, 255, 0}, {}}, {{}, {}, {10, 0, 0, 1}}};
};

}  // namespace

struct NetworkCard::Stack {
  NetworkCard& card;
  Dhcp dhcp{card};
  EFI_HANDLE handle = Handles::Instance().Add<EFI_IP4_CONFIG_PROTOCOL>(&dhcp);
  Binding<Mnp> mnp{card, handle};
  Binding<Ip> ip{card, handle};
  Binding<Udp> udp{card, handle};
  Binding<Tcp> tcp{card, handle};
};

NetworkCard::NetworkCard() : stack_(new Stack{*this}) {}

NetworkCard::~NetworkCard() { Handles::Instance().RemoveHandle(stack_->handle); }

void NetworkCard::Publish(const std::string& path, ByteSpan content) {
  responses[path] = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(content.size()) + "\r\n\r\n" +
                    std::string(content.begin(), content.end());
}

size_t NetworkCard::ChildCount() const {
  return stack_->mnp.children.size() + stack_->ip.children.size() + stack_->udp.children.size() +
         stack_->tcp.children.size();
}

bool NetworkCard::DhcpIsRunning() const { return static_cast<bool>(stack_->dhcp.timer); }

ByteVector Zip(std::string_view name, ByteSpan content) {
  // The zlib format is the raw stream between a header of two bytes and a checksum of four.
  uLongf size = compressBound(content.size());
  ByteVector wrapped(size);
  compress(wrapped.data(), &size, content.data(), content.size());
  const ByteSpan packed = ByteSpan(wrapped).subspan(2, size - 6);

  ByteWriter out;
  out.U32(0x04034B50).U16(20).U16(0).U16(Z_DEFLATED).U32(0).U32(crc32(0, content.data(), content.size()));
  out.U32(packed.size()).U32(content.size()).U16(name.size()).U16(0);
  return out.Bytes(ElementBytes(name)).Bytes(packed).Take();
}

}  // namespace fake
