// The PPPoE link: the client on a network controller, with its frames and its timer running at TPL_CALLBACK.
#pragma once

#include "uefi/protocols/managed_network.h"
#include "update/net/pppoe_client.h"
#include "update/net/transport.h"

namespace update {

class PppoeService {
 public:
  // Returns the controller to plain Ethernet and ends the session.
  ~PppoeService();

  EFI_STATUS PPPOE_InitEnvironment(EFI_HANDLE controller, EFI_HANDLE agent,
                                   const PPPOE_CONFIG& configuration);

  // EFI_UNSUPPORTED without a concentrator. A second discovery ends with EFI_ALREADY_STARTED.
  EFI_STATUS PPPOE_Discovery();

  // Negotiates, logs in, and has the platform carry IP in the session.
  EFI_STATUS PPPOE_Session(EFI_IPv4_ADDRESS& local, EFI_IPv4_ADDRESS& dns);

 private:
  // A frame that the driver has not finished with.
  struct Transmission {
    ~Transmission() { uefi::Wipe(frame); }

    ByteVector frame;
    EFI_MANAGED_NETWORK_TRANSMIT_DATA data{};
    EFI_MANAGED_NETWORK_COMPLETION_TOKEN token{};
    uefi::Event done;
  };

  EFI_STATUS PPPOE_SetMnpEtherType(uint16_t ether_type);
  EFI_STATUS ArmReceive();
  void PPPOE_ReceiveNotify();
  void Transmit(ByteVector frame);
  void Forget(const Transmission& transmission);
  void PollWhile(const std::function<bool()>& busy);
  EFI_STATUS Encapsulate(PppoeEncapsulationBlock block);

  std::optional<PppoeClient> client_;
  uint16_t media_header_size_ = 0;
  uint16_t ether_type_ = 0;
  std::vector<std::unique_ptr<Transmission>> transmissions_;
  EFI_MANAGED_NETWORK_COMPLETION_TOKEN receive_token_{};
  uefi::Event received_;
  uefi::Event timer_;
  ServiceChild<EFI_IP4_PROTOCOL> ip_;
  ServiceChild<EFI_MANAGED_NETWORK_PROTOCOL> mnp_;
};

}  // namespace update
