#include "update/net/connection.h"

namespace update {

[[gnu::weak]] EFI_STATUS ConnectNetwork(const LinkSettings&) { return EFI_UNSUPPORTED; }
[[gnu::weak]] bool IsNetworkConnected() { return false; }
[[gnu::weak]] void DisconnectNetwork() {}
[[gnu::weak]] std::optional<IndexRecord> FetchLatestRelease() { return std::nullopt; }
[[gnu::weak]] std::optional<uefi::Buffer> DownloadRelease(const IndexRecord&) { return std::nullopt; }

}  // namespace update
