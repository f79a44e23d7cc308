// A network controller with the platform's stack on it, and a plain update server at the other end. It is
// there for time-outs and clean-up; the end-to-end tests have real servers for the protocols.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "uefi/bytes.h"
#include "uefi/protocols/ip4_config.h"

namespace fake {

// An archive of one deflated entry.
ByteVector Zip(std::string_view name, ByteSpan content);

// A test declares one to plug it in. No PPPoE concentrator answers on it.
class NetworkCard {
 public:
  NetworkCard();
  ~NetworkCard();

  void Publish(const std::string& path, ByteSpan content);

  // Children that were made and not destroyed.
  size_t ChildCount() const;
  bool DhcpIsRunning() const;

  // From power-on; nothing for a network without a DHCP server.
  std::optional<std::chrono::seconds> dhcp_answers_after{0};
  // The address that the DHCP server offers.
  EFI_IPv4_ADDRESS lease_address = {10, 0, 0, 2};
  // The only address that answers DNS queries, which the lease names too.
  EFI_IPv4_ADDRESS name_server = {10, 0, 0, 53};
  // What the web server sends for each path, header included, before it falls silent. Otherwise: 404.
  std::map<std::string, std::string> responses;
  bool closes_after_response = false;
  bool answers_close = true;
  // The web server's pace, in bytes each second; without one it sends at once.
  std::optional<size_t> sends_per_second;

  // How the connections ended that were opened: closed or reset by the client, or dropped by it without a
  // word to the server, which then keeps its end open.
  size_t closes = 0;
  size_t resets = 0;
  size_t drops = 0;
  // The client's end of each connection, in the order of their configuration; 0 leaves it to the driver.
  std::vector<uint16_t> source_ports;

  std::vector<EFI_IPv4_ADDRESS> asked_name_servers;
  std::vector<EFI_IPv4_ADDRESS> gateways;
  std::vector<std::string> requests;
  std::vector<ByteVector> frames;

 private:
  struct Stack;
  std::unique_ptr<Stack> stack_;
};

}  // namespace fake
