// The connection to the update server, as KY Flash 3 uses it: connect, ask for the newest release, download.
//
// These calls block. Whichever of them fails leaves the network disconnected, ready for another attempt.
#pragma once

#include <functional>
#include <optional>
#include <variant>

#include "uefi/pool.h"
#include "uefi/protocols/network.h"
#include "update/net/update_index.h"

namespace update {

struct DhcpLink {};

// Only the first 40 characters of each count, and of each character the low byte.
struct PppoeLink {
  std::u16string_view account;
  std::u16string_view password;
};

struct FixedLink {
  EFI_IPv4_ADDRESS address;
  EFI_IPv4_ADDRESS subnet_mask;
  EFI_IPv4_ADDRESS gateway;
  EFI_IPv4_ADDRESS dns_server;
};

using LinkSettings = std::variant<DhcpLink, PppoeLink, FixedLink>;

// Brings up the link, resolves the update server's name and connects to it. On a board with exactly two
// network controllers, the second is tried when the first fails.
EFI_STATUS ConnectNetwork(const LinkSettings& link);

bool IsNetworkConnected();
void DisconnectNetwork();

// The newest release in the server's index for this board, which may be older than the running one.
std::optional<IndexRecord> FetchLatestRelease();

// A release as it was downloaded and unpacked: only its CRC has been checked.
struct DownloadedRelease {
  uefi::Buffer image;
  // The archive's entry, under which the image may be copied to USB drives once it is verified. Empty when
  // the entry is not named after the release the index announced: a server must not choose which of the
  // user's files is replaced.
  std::u16string copy_name;
};

// EFI_ABORTED when `cancelled`, which is asked all through the download, says so.
EFI_STATUS DownloadRelease(const IndexRecord& release, const std::function<bool()>& cancelled,
                           DownloadedRelease& download);

}  // namespace update
