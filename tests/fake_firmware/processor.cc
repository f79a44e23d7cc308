#include "tests/fake_firmware/processor.h"

#include <algorithm>
#include <string>
#include <utility>

#include "tests/fake_firmware/events.h"
#include "tests/fake_firmware/failure.h"

namespace fake {
namespace {

using namespace std::chrono_literals;

// How often RunUntil looks at its condition.
constexpr Duration kConditionInterval = 5ms;
// Notify functions poll their devices at every tick, and must not use up the time between two ticks. One
// that polls more often than this without returning is a loop like any other.
constexpr size_t kPollsInPassing = 100;
constexpr Duration kPassingPollCost = 10us;
// The test normally gets its turn at TPL_APPLICATION, where it may call any service. Code that stays at a
// raised priority for this long is waiting for the user, and must hand over too.
constexpr Duration kRaisedOvertime = 20ms;
// Code that the test called directly and that is still polling after this long will never end.
constexpr Duration kDirectCallLimit = 15min;

}  // namespace

Processor::Processor() : fibre_([this] { RunPrograms(); }) {}

void Processor::RunPrograms() {
  for (;;) {
    if (!program_) {
      Idle();
      continue;
    }
    const EFI_TPL priority = Events::Instance().priority();
    program_();
    program_ = nullptr;
    if (Events::Instance().priority() > priority) Fail("the program returned at a raised task priority");
    fibre_.Yield();
  }
}

void Processor::RunFor(Duration time) {
  if (fibre_.inside()) Abort("only the test itself can wait; firmware-side code stalls");
  turn_end_ = now_ + time;
  if (halted_) {
    now_ = turn_end_;
  } else {
    fibre_.Resume();
  }
}

void Processor::Start(std::function<void()> program) {
  if (halted_) return Fail("Start after the machine was reset");
  if (program_) return Fail("Start while another program is still running");
  program_ = std::move(program);
  RunFor({});
}

bool Processor::Run(std::function<void()> program, Duration limit) {
  Start(std::move(program));
  return RunUntilFinished(limit);
}

void Processor::Wait(Duration time) {
  const Duration end = now_ + time;
  while (now_ < end) RunFor(end - now_);
}

bool Processor::RunUntil(const std::function<bool()>& condition, Duration limit) {
  const Duration end = now_ + limit;
  while (!condition()) {
    if (halted_) {
      Fail("the machine was reset before what the test waits for happened");
      return false;
    }
    if (now_ >= end) {
      Fail("what the test waits for did not happen within " + std::to_string(limit / 1ms) + " ms");
      return false;
    }
    RunFor(kConditionInterval);
  }
  return true;
}

bool Processor::RunUntilFinished(Duration limit) {
  return RunUntil([this] { return !running(); }, limit);
}

void Processor::OfferTurn() {
  if (!fibre_.inside()) {
    if (now_ - turn_end_ < kDirectCallLimit) return;
    Abort("code that the test called directly keeps waiting; run it with Start and give it its input");
  }
  const bool raised = Events::Instance().priority() > TPL_APPLICATION;
  if (now_ >= turn_end_ + (raised ? kRaisedOvertime : 0ms)) fibre_.Yield();
}

void Processor::Spend(Duration time) {
  const Duration end = now_ + time + (disturbance ? disturbance(time) : Duration{});
  do {
    Duration next = std::min(end, Events::Instance().NextTimer());
    if (fibre_.inside()) next = std::min(next, turn_end_ > now_ ? turn_end_ : now_ + 1ms);
    now_ = std::max(now_, next);
    std::fill(polls_at_.begin() + Events::Instance().priority() + 1, polls_at_.end(), 0);
    Events::Instance().FireTimers();
    OfferTurn();
  } while (now_ < end);
}

void Processor::Poll(Duration cost) {
  const EFI_TPL priority = Events::Instance().priority();
  const bool in_passing = priority > TPL_APPLICATION && ++polls_at_.at(priority) <= kPollsInPassing;
  Spend(in_passing ? kPassingPollCost : cost);
}

void Processor::Idle() {
  if (Events::Instance().priority() > TPL_APPLICATION) return Poll();
  const Duration wake = std::min(Events::Instance().NextTimer(), fibre_.inside() ? turn_end_ : now_ + 1s);
  Spend(std::max(wake - now_, Duration{}));
}

void Processor::Halt() {
  if (!fibre_.inside()) Abort("a reset never returns: run code that resets the machine with Run or Start");
  halted_ = true;
  for (;;) fibre_.Yield();
}

}  // namespace fake
