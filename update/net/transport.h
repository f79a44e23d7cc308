// What the clients share in their use of the firmware's network drivers: children, tokens, waits and routes.
#pragma once

#include "uefi/event.h"
#include "uefi/handles.h"
#include "uefi/protocols/ip4_config.h"
#include "update/net/trace.h"

namespace update {

// How long a client waits for a peer that makes no progress.
inline constexpr uint64_t kNetworkTimeout = uefi::Seconds(10);

// The trace lines for the three steps of making a child that can fail.
struct ChildFailureLines {
  const char* no_binding;
  const char* no_child;
  const char* no_protocol;
};

// An instance of a network protocol, made by a controller's service binding. Closing it aborts its tokens, so
// its owner declares it after them.
template <class Protocol>
class ServiceChild {
 public:
  ServiceChild() = default;
  ServiceChild(const ServiceChild&) = delete;
  ServiceChild& operator=(const ServiceChild&) = delete;
  ~ServiceChild() { Close(); }

  EFI_STATUS Open(EFI_HANDLE controller, EFI_HANDLE agent, const ChildFailureLines& lines) {
    Close();
    agent_ = agent;
    binding_ = uefi::Get<EFI_SERVICE_BINDING_PROTOCOL>(controller, Protocol::kServiceBinding);
    if (!binding_) return Failed(lines.no_binding, EFI_UNSUPPORTED);
    EFI_HANDLE child = nullptr;
    EFI_STATUS status = binding_->CreateChild(binding_, &child);
    if (EFI_ERROR(status)) return Failed(lines.no_child, status);
    child_ = child;

    void* interface = nullptr;
    status =
        gBS->OpenProtocol(child, &Protocol::kGuid, &interface, agent, child, EFI_OPEN_PROTOCOL_BY_DRIVER);
    if (EFI_ERROR(status)) return Failed(lines.no_protocol, status);
    protocol_ = static_cast<Protocol*>(interface);
    return EFI_SUCCESS;
  }

  void Close() {
    if (protocol_) {
      protocol_->Configure(protocol_, nullptr);
      gBS->CloseProtocol(child_, &Protocol::kGuid, agent_, child_);
    }
    if (child_) binding_->DestroyChild(binding_, child_);
    protocol_ = nullptr;
    child_ = nullptr;
  }

  explicit operator bool() const { return protocol_ != nullptr; }
  Protocol* get() const { return protocol_; }
  Protocol* operator->() const { return protocol_; }

 private:
  EFI_SERVICE_BINDING_PROTOCOL* binding_ = nullptr;
  EFI_HANDLE agent_ = nullptr;
  EFI_HANDLE child_ = nullptr;
  Protocol* protocol_ = nullptr;
};

// Waits until `done`, which may poll a driver, says so; else EFI_TIMEOUT.
EFI_STATUS WaitUntil(const std::function<bool()>& done, uint64_t timeout = kNetworkTimeout);

// Asked again and again during a wait: an error ends the wait with that status. It is how the user's Esc, or
// a deadline that spans many waits, reaches the one in progress.
using StopCheck = std::function<EFI_STATUS()>;

// A completion token with its event, for code that waits for each request in turn.
template <class Token>
class PolledToken : public Token {
 public:
  PolledToken() : Token{} {}
  PolledToken(const PolledToken&) = delete;
  PolledToken& operator=(const PolledToken&) = delete;

  // Hands the token to a member of the protocol, such as Transmit.
  template <class Protocol, class Member>
  EFI_STATUS Submit(const ServiceChild<Protocol>& child, Member member) {
    if (!event_) return EFI_OUT_OF_RESOURCES;
    done_ = false;
    this->Event = event_.get();
    this->Status = EFI_NOT_READY;
    return (child.get()->*member)(child.get(), this);
  }

  // The request's result. After EFI_TIMEOUT, or an error from `stop`, the driver still holds the token.
  template <class Protocol>
  EFI_STATUS Wait(const ServiceChild<Protocol>& child, uint64_t timeout = kNetworkTimeout,
                  const StopCheck& stop = {}) {
    EFI_STATUS stopped = EFI_SUCCESS;
    const auto poll = [&] {
      if (!done_) child->Poll(child.get());
      if (!done_ && stop) stopped = stop();
      return done_ || EFI_ERROR(stopped);
    };
    const EFI_STATUS status = WaitUntil(poll, timeout);
    if (EFI_ERROR(stopped)) return stopped;
    return EFI_ERROR(status) ? status : this->Status;
  }

 private:
  bool done_ = false;
  uefi::Event event_ = uefi::Event::Plain([this] { done_ = true; });
};

using RouteTable = std::vector<EFI_IP4_ROUTE_TABLE>;

// The routes through a gateway; a driver knows the others from its address. Null has none.
RouteTable GatewayRoutes(const EFI_IP4_IPCONFIG_DATA* configuration);

template <class Protocol>
EFI_STATUS AddRoutes(const ServiceChild<Protocol>& child, const RouteTable& routes) {
  for (const auto& [subnet, mask, gateway] : routes) {
    DebugPrint("SubnetAddress=%s SubnetMask=%s GatewayAddress=%s\n", AddressText(subnet), AddressText(mask),
               AddressText(gateway));
    const EFI_STATUS status = child->Routes(child.get(), false, &subnet, &mask, &gateway);
    if (EFI_ERROR(status)) return status;
  }
  return EFI_SUCCESS;
}

// The one fragment of a transmission, which the driver only reads.
inline EFI_FRAGMENT_DATA FragmentOf(ByteSpan bytes) {
  return {static_cast<uint32_t>(bytes.size()), const_cast<uint8_t*>(bytes.data())};
}

// A number from the clock: enough to tell one attempt from the next, and no secret.
uint32_t GetRandom32();

}  // namespace update
