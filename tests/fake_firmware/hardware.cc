/*
 * Plays the hardware behind HARDWARE_ACCESS_PROTOCOL, whose function pointers the constructor
 * binds to private methods before it installs the object in Handles. Port and register accesses
 * end in two separate AddressSpace byte maps. Port, register and counter reads pass through
 * NoteRead first, since they may have to move the Processor's clock.
 */
#include "tests/fake_firmware/hardware.h"

#include "tests/fake_firmware/handles.h"
#include "tests/fake_firmware/slot.h"
#include "uefi/handles.h"

namespace fake {

void Hardware::AddressSpace::Set(uint64_t address, uint32_t value, size_t width) {
  for (size_t i = 0; i < width; ++i) bytes_[address + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t Hardware::AddressSpace::Read(uint64_t address, size_t width) const {
  if (const auto answer = on_read ? on_read(address) : std::nullopt) return *answer;
  uint32_t value = 0;
  // Bytes are stored lowest first, so this walks down from the top one. After Set(0x10, 0x1234,
  // 2), a four-byte read at 0x10 gives 0xFFFF1234.
  while (width-- > 0) {
    const auto byte = bytes_.find(address + width);
    value = value << 8 | (byte == bytes_.end() ? 0xFF : byte->second);
  }
  return value;
}

void Hardware::AddressSpace::Write(uint64_t address, uint32_t value, size_t width) {
  writes.push_back({address, value});
  Set(address, value, width);
}

Hardware::Hardware(Processor& processor) : processor_(processor) {
  ReadPort = kMethod<&Hardware::In>;
  WritePort = kMethod<&Hardware::Out>;
  ReadRegister = kMethod<&Hardware::Load>;
  WriteRegister = kMethod<&Hardware::Store>;
  ReadMsr = kMethod<&Hardware::Msr>;
  ReadTsc = kMethod<&Hardware::Counter>;
  Handles::Instance().Add<HARDWARE_ACCESS_PROTOCOL>(this);
}

// A read takes no time, so that calibrations and tests see exact figures. Only a long run of reads in one
// instant is a busy wait, which needs time to pass.
void Hardware::NoteRead() {
  constexpr size_t kBusyWaitReads = 64;
  if (processor_.now() != last_read_) reads_in_this_instant_ = 0;
  last_read_ = processor_.now();
  // The 65th read in one instant is the first to poll.
  if (++reads_in_this_instant_ > kBusyWaitReads) processor_.Poll();
}

uint32_t Hardware::In(uint16_t port, size_t width) {
  NoteRead();
  return ports.Read(port, width);
}

uint32_t Hardware::Load(uint64_t address, size_t width) {
  NoteRead();
  return registers.Read(address, width);
}

uint64_t Hardware::Counter() {
  NoteRead();
  // With a nanosecond Duration the factor is 3.
  return processor_.now().count() * (kTicksPerSecond / Duration::period::den);
}

}  // namespace fake
