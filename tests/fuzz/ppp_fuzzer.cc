// Feeds a PPP session packets, each behind its length; an empty one is a tick of the timer.
#include <cstdlib>

#include "tests/fake_firmware/firmware.h"
#include "update/net/ppp_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto* const firmware = new fake::Firmware;
  firmware->machine.status_codes.clear();  // The trace of a long run would fill the memory.
  const auto check = [](update::PppProtocol, ByteSpan packet) {
    const auto parsed = update::ParsePppPacket(packet);
    if (!parsed || parsed->whole.size() != packet.size() || packet.size() > update::kPppoeMru) std::abort();
  };
  const PPPOE_CONFIG configuration = {.Login_Name = {"user"}, .Login_Password = {"secret"}};
  update::PppSession session(check, configuration);
  session.Start();
  for (ByteReader in({data, size}); in.ok() && !in.AtEnd();) {
    const ByteVector payload = ToVector(in.Bytes(in.BigU16()));
    payload.empty() ? session.Tick() : session.PPP_Interpret(payload);
  }

  // Whatever the peer has said, the session comes to an end.
  constexpr int kTicksInTenSeconds = 20;
  for (int tick = 0; tick < kTicksInTenSeconds; ++tick) session.Tick();
  if (session.outcome() == update::PppSession::Outcome::kPending) std::abort();
  return 0;
}
