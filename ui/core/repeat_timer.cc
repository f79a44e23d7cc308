#include "ui/core/repeat_timer.h"

#include "ui/core/clock.h"
#include "ui/core/view.h"

namespace ui {

CRepeatTimer::Entry::Entry(CView& owner, uint32_t period, std::function<void()> callback)
    : owner_(&owner), period_(period), countdown_(period), callback_(std::move(callback)) {
  GetRepeatTimer().entries_.Add(*this);
}

CRepeatTimer::Entry::~Entry() { GetRepeatTimer().entries_.Remove(*this); }

void CRepeatTimer::Entry::Tick() {
  if (!owner_ || period_ == 0 || --countdown_ > 0) return;
  countdown_ = period_;
  const KeepAlive keep(*owner_);
  const auto callback = callback_;  // It may drop its own handle.
  callback();
}

CRepeatTimer& GetRepeatTimer() {
  static auto& timer = *new CRepeatTimer;
  return timer;
}

CRepeatTimer::Handle CRepeatTimer::AddCallback(CView& owner, uint32_t period,
                                               std::function<void()> callback) {
  return std::make_unique<Entry>(owner, period, std::move(callback));
}

CRepeatTimer::Handle CRepeatTimer::AddView(CView& view, uint32_t period) {
  return AddCallback(view, period, [&view] { view.OnTimer(); });
}

void CRepeatTimer::FireTimers() {
  const uint64_t now = NowMilliseconds();
  while (last_tick_ + kTickMilliseconds <= now) {
    last_tick_ += kTickMilliseconds;  // First, because a callback may run a loop of its own.
    entries_.ForEach([](Entry& entry) { entry.Tick(); });
  }
}

void CRepeatTimer::Restart() { last_tick_ = NowMilliseconds(); }

}  // namespace ui
