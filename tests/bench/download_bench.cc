// How the time to receive a file grows from 2 MiB to 16 MiB.
#include <malloc.h>

#include <cstdio>
#include <ctime>

#include "tests/fake_firmware/firmware.h"
#include "tests/fake_firmware/network_card.h"
#include "update/net/http_client.h"

namespace {

constexpr size_t kSmallSize = 2 << 20;
constexpr size_t kLargeSize = 16 << 20;
constexpr int kRounds = 50;
// The fake server sends at once; the bench measures the client alone.
constexpr update::TransferBounds kUnbounded = {.deadline = uefi::Seconds(3600), .min_bytes_per_window = 0};

// In processor time, which other programs on the machine do not add to.
std::clock_t TimeToReceive(update::HttpClient& client, const char* path) {
  uefi::Buffer body;
  const std::clock_t start = std::clock();
  if (EFI_ERROR(client.HTTP_GET("host", path, kLargeSize, kUnbounded, body))) std::abort();
  return std::clock() - start;
}

}  // namespace

int main() {
  // Both sizes get fresh memory. Otherwise only the smaller would be reused, and still be in the cache.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  fake::Firmware firmware;
  fake::NetworkCard card;
  EFI_HANDLE controller = uefi::HandlesWith<EFI_IP4_CONFIG_PROTOCOL>().front();
  update::HttpClient client(controller, {}, {});
  client.Connect(controller, {}, {});
  card.Publish("/small", ByteVector(kSmallSize, 1));
  card.Publish("/large", ByteVector(kLargeSize, 1));

  double small = 0;
  double large = 0;
  for (int round = 0; round < kRounds; ++round) {
    small += TimeToReceive(client, "/small");
    large += TimeToReceive(client, "/large");
  }
  std::printf("download_growth: %.1f\n", large / small);
}
