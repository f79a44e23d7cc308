// The machine's one processor: virtual time, and firmware-side code that takes turns with the test.
//
// Time passes only when code polls or stalls. Code given to Start runs on a stack of its own, and only inside
// Wait and RunUntil; between those the test may look at anything and call whatever does not block.
#pragma once

#include <array>
#include <chrono>
#include <functional>

#include "tests/fake_firmware/fibre.h"
#include "uefi/system_table.h"

namespace fake {

using Duration = std::chrono::nanoseconds;

// How much virtual time may pass before a test gives up on what it waits for.
inline constexpr Duration kPatience = std::chrono::seconds(30);

class Processor {
 public:
  Processor();

  // Runs `program` up to the first point where it polls or stalls.
  void Start(std::function<void()> program);
  // Runs `program` until it returns or resets the machine.
  bool Run(std::function<void()> program, Duration limit = kPatience);
  // Lets time pass. Timers fire whether or not a program is running.
  void Wait(Duration time);
  // Lets time pass until `condition` holds. Fails the test when it does not within `limit`.
  bool RunUntil(const std::function<bool()>& condition, Duration limit = kPatience);
  bool RunUntilFinished(Duration limit = kPatience);

  // Whether a program was started, has not returned, and the machine was not reset.
  bool running() const { return program_ && !halted_; }
  bool halted() const { return halted_; }
  // The time since power-on.
  Duration now() const { return now_; }
  size_t StackHighWater() const { return fibre_.StackHighWater(); }

  // For fake devices: the calling code is busy for `time`, in which timers fire and the test may get its
  // turn.
  void Spend(Duration time);
  // For tests: how much longer than `time` the machine is away when code spends it, as on a board that
  // takes an SMI or a host that deschedules the machine.
  std::function<Duration(Duration time)> disturbance;
  // For fake devices: the calling code asked for something that is not there yet.
  void Poll(Duration cost = std::chrono::milliseconds(1));
  // For fake devices: the calling code sleeps until the next timer, or until the test has had its turn.
  void Idle();
  // The calling code stops for good, and no timer fires again.
  [[noreturn]] void Halt();

 private:
  void RunPrograms();
  void RunFor(Duration time);
  void OfferTurn();

  Fibre fibre_;
  std::function<void()> program_;
  Duration now_{};
  Duration turn_end_{};
  bool halted_ = false;
  // For each task priority, the polls since time last passed at a lower one.
  std::array<size_t, TPL_HIGH_LEVEL + 1> polls_at_{};
};

}  // namespace fake
