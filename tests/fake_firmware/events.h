// Events, event groups, timers and task priorities.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "tests/fake_firmware/processor.h"
#include "tests/fake_firmware/slot.h"
#include "uefi/system_table.h"

namespace fake {

class Events : public Part<Events> {
 public:
  Events(EFI_BOOT_SERVICES& services, Processor& processor);
  ~Events();

  EFI_TPL priority() const { return priority_; }
  // Fails the test when `what` is called above the priority that the standard allows for it.
  void RequireAtMost(EFI_TPL limit, const char* what) const;

  // Whether a notify function runs, of an event or of anything that the firmware notifies from one.
  bool notifying() const { return notifying_ != 0; }
  // For fake devices: the firmware itself is busy for `time`, as a driver below the caller waits on its
  // device.
  void Busy(Duration time) { processor_.Spend(time); }

  // How many events were created and not closed.
  size_t OpenCount() const { return open_.size(); }
  bool IsOpen(EFI_EVENT event) const;

  void SignalGroup(const EFI_GUID& group);
  size_t TimesSignalled(const EFI_GUID& group) const;

  // For the processor: when the next timer is due, and signalling those that are.
  Duration NextTimer() const;
  void FireTimers();

 private:
  struct Event;

  Event* FindOpen(EFI_EVENT event) const;
  Event* Find(EFI_EVENT event, const char* service) const;
  void Signal(Event& event);
  void QueueNotification(Event& event);
  void RunNotifications();
  EFI_STATUS TakeSignal(EFI_EVENT event);

  EFI_TPL RaiseTPL(EFI_TPL priority);
  void RestoreTPL(EFI_TPL priority);
  EFI_STATUS CreateEvent(uint32_t type, EFI_TPL priority, EFI_EVENT_NOTIFY notify, void* context,
                         EFI_EVENT* event);
  EFI_STATUS CreateEventEx(uint32_t type, EFI_TPL priority, EFI_EVENT_NOTIFY notify, void* context,
                           const EFI_GUID* group, EFI_EVENT* event);
  EFI_STATUS SetTimer(EFI_EVENT event, EFI_TIMER_DELAY type, uint64_t time);
  EFI_STATUS WaitForEvent(size_t count, const EFI_EVENT* events, size_t* index);
  EFI_STATUS SignalEvent(EFI_EVENT event);
  EFI_STATUS CloseEvent(EFI_EVENT event);
  EFI_STATUS CheckEvent(EFI_EVENT event);
  EFI_STATUS Stall(size_t microseconds);

  Processor& processor_;
  EFI_TPL priority_ = TPL_APPLICATION;
  std::vector<std::unique_ptr<Event>> open_;
  // Handles are numbers that are never given out twice, so that a closed event's handle stays closed.
  uintptr_t last_handle_ = 0x45000000;
  std::vector<Event*> notifications_;
  int notifying_ = 0;
  // The event that CheckEvent or WaitForEvent is polling, whose notify function may be running.
  EFI_EVENT polled_ = nullptr;
  std::vector<EFI_GUID> signalled_groups_;
};

// Holds a task priority for a scope, as the firmware's own locks do.
class RaisedPriority {
 public:
  explicit RaisedPriority(EFI_TPL at_least);
  RaisedPriority(const RaisedPriority&) = delete;
  ~RaisedPriority();

 private:
  EFI_TPL previous_;
};

}  // namespace fake
