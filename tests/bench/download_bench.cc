// How the time to receive a file grows from 2 MiB to 16 MiB.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "tests/fake_firmware/firmware.h"
#include "tests/fake_firmware/network_card.h"
#include "update/net/http_client.h"

namespace {

constexpr int kRounds = 30;

// The best of many rounds.
double Seconds(fake::NetworkCard& card, update::HttpClient& client, size_t size) {
  card.Publish("/file", ByteVector(size, 1));
  std::chrono::duration<double> best = std::chrono::hours(1);
  for (int round = 0; round < kRounds; ++round) {
    uefi::Buffer body;
    const auto start = std::chrono::steady_clock::now();
    client.HTTP_GET("host", "/file", size, body);
    best = std::min<decltype(best)>(best, std::chrono::steady_clock::now() - start);
    if (body.size() != size) std::abort();
  }
  return best.count();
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
  const double small = Seconds(card, client, 2 << 20);
  std::printf("download_growth: %.1f\n", Seconds(card, client, 16 << 20) / small);
}
