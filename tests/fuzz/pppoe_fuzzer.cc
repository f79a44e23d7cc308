// Feeds the PPPoE client frames, each behind a byte of flags and one of length, and ticks of its timer.
#include <cstdlib>

#include "tests/fake_firmware/firmware.h"
#include "update/net/pppoe_client.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto* const firmware = new fake::Firmware;
  firmware->machine.status_codes.clear();  // The trace of a long run would fill the memory.
  constexpr EthernetAddress kOwn = {2, 0, 0, 0, 0, 1};
  constexpr size_t kMaxFrameSize = 1514;
  constexpr uint8_t kIsSession = 1, kFromStranger = 2, kTick = 4;

  const auto check = [](ByteVector frame) {
    if (frame.size() > kMaxFrameSize) std::abort();
  };
  update::PppoeClient client(check, kOwn, {.Login_Name = {"user"}, .Login_Password = {"secret"}});
  client.StartDiscovery();
  for (ByteReader in({data, size}); in.ok() && !in.AtEnd();) {
    const uint8_t flags = in.U8();
    const EthernetAddress source = {2, 0, 0, 0, 1, static_cast<uint8_t>(flags & kFromStranger)};
    const uint16_t type = flags & kIsSession ? kEtherTypePppoeSession : kEtherTypePppoeDiscovery;
    client.Receive_PPPOE_Frame({kOwn, source, type}, ToVector(in.Bytes(in.U8())));
    if (client.ppp()) client.ppp()->Start();
    if (flags & kTick) client.PPPOE_TimerHandler();
  }
  return 0;
}
