// What lies behind the hardware seam: ports, registers and a time-stamp counter on virtual time.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "tests/fake_firmware/processor.h"
#include "uefi/platform/hardware_access.h"

namespace fake {

class Hardware : public HARDWARE_ACCESS_PROTOCOL {
 public:
  // Ports or memory. It holds what was last set or written, and reads as all ones elsewhere.
  class AddressSpace {
   public:
    struct Access {
      uint64_t address;
      uint32_t value;
      bool operator==(const Access&) const = default;
    };

    void Set(uint64_t address, uint32_t value, size_t width = sizeof(uint32_t));
    uint32_t Read(uint64_t address, size_t width = sizeof(uint32_t)) const;
    void Write(uint64_t address, uint32_t value, size_t width);

    std::vector<Access> writes;
    // For a device that computes its answers; nothing stands for the stored value.
    std::function<std::optional<uint32_t>(uint64_t address)> on_read;

   private:
    std::map<uint64_t, uint8_t> bytes_;
  };

  static constexpr uint64_t kTicksPerSecond = 3'000'000'000;

  explicit Hardware(Processor& processor);

  AddressSpace ports;
  AddressSpace registers;
  // Those not listed read as 0.
  std::map<uint32_t, uint64_t> msrs;

 private:
  void NoteRead();
  uint32_t In(uint16_t port, size_t width);
  void Out(uint16_t port, size_t width, uint32_t value) { ports.Write(port, value, width); }
  uint32_t Load(uint64_t address, size_t width);
  void Store(uint64_t address, size_t width, uint32_t value) { registers.Write(address, value, width); }
  uint64_t Msr(uint32_t index) { return msrs[index]; }
  uint64_t Counter();

  Processor& processor_;
  Duration last_read_{};
  size_t reads_in_this_instant_ = 0;
};

}  // namespace fake
