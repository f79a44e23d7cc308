// Events, timers and task priorities, bound to scope.
#pragma once

#include <functional>
#include <memory>

#include "uefi/system_table.h"

namespace uefi {

// Times are counted as the firmware's timers count them, in units of 100 ns.
constexpr uint64_t Milliseconds(uint64_t count) { return count * 10'000; }
constexpr uint64_t Seconds(uint64_t count) { return Milliseconds(count * 1000); }

// Owns an event and its notify function. An event that could not be created is false, and its
// operations fail. A notify function may close its own event.
class Event {
 public:
  using Notify = std::function<void()>;

  constexpr Event() = default;
  Event(Event&& other) noexcept;
  Event& operator=(Event&& other) noexcept;
  ~Event() { Close(); }

  // Without a notify function these two are for polling with `Check`.
  static Event Plain(Notify notify = {}, EFI_TPL tpl = TPL_CALLBACK);
  static Event Timer(Notify notify = {}, EFI_TPL tpl = TPL_CALLBACK);

  // An event to wait on; `poll` runs while somebody does, and signals the event when it is due.
  static Event Waitable(Notify poll, EFI_TPL tpl = TPL_NOTIFY);

  static Event InGroup(const EFI_GUID& group, Notify notify, EFI_TPL tpl = TPL_CALLBACK);

  // Signalled whenever an interface is installed under `protocol`.
  static Event OnProtocol(const EFI_GUID& protocol, Notify notify, EFI_TPL tpl = TPL_CALLBACK);

  explicit operator bool() const { return event_ != nullptr; }
  EFI_EVENT get() const { return event_; }

  // The search key of an `OnProtocol` event, which yields the new interfaces one by one.
  void* registration() const { return registration_; }

  EFI_STATUS StartOnce(uint64_t delay) { return SetTimer(TimerRelative, delay); }
  EFI_STATUS StartPeriodic(uint64_t period) { return SetTimer(TimerPeriodic, period); }
  void Cancel() { SetTimer(TimerCancel, 0); }
  void Signal();

  // Whether the event was signalled since the last check.
  bool Check();

  void Close();

 private:
  static Event Create(uint32_t type, EFI_TPL tpl, Notify notify, const EFI_GUID* group);
  EFI_STATUS SetTimer(EFI_TIMER_DELAY type, uint64_t time);

  EFI_EVENT event_ = nullptr;
  void* registration_ = nullptr;
  std::unique_ptr<Notify> notify_;
};

// Signals every event of a group.
EFI_STATUS SignalEventGroup(const EFI_GUID& group);

EFI_TPL CurrentTpl();

// Raises the task priority for a scope. TPL_HIGH_LEVEL also masks interrupts.
class RaisedTpl {
 public:
  explicit RaisedTpl(EFI_TPL tpl) : previous_(gBS->RaiseTPL(tpl)) {}
  RaisedTpl(const RaisedTpl&) = delete;
  RaisedTpl& operator=(const RaisedTpl&) = delete;
  ~RaisedTpl() { gBS->RestoreTPL(previous_); }

 private:
  EFI_TPL previous_;
};

}  // namespace uefi
