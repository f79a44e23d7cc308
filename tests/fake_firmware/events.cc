/*
 * Keeps the events, timers and task priority of the fake firmware and installs the boot services
 * that work on them. Signalling only marks an event and queues its notification. RunNotifications
 * then calls the queued functions whose priority is above the current one, so it follows each
 * place that signals or lowers the priority. Time comes from the processor: NextTimer tells when a
 * timer is next due, and FireTimers signals those that are. Misuse is reported through Fail, after
 * which the services still carry on or return an error.
 */
#include "tests/fake_firmware/events.h"

#include <algorithm>
#include <string>
#include <utility>

#include "tests/fake_firmware/callback_list.h"
#include "tests/fake_firmware/failure.h"

namespace fake {
namespace {

using namespace std::chrono_literals;

constexpr Duration kNever = Duration::max();
constexpr Duration kTimerUnit = 100ns;
constexpr Duration kLongestTimer = 24h * 365;
// No timer fires more often than this, whatever period it asks for.
constexpr Duration kTick = 1ms;
constexpr uintptr_t kHandleStep = 0x10;

}  // namespace

// An event stays in open_ from its creation to CloseEvent. A due time of kNever means that no
// timer is set, and a period of zero that it fires once.
struct Events::Event {
  EFI_EVENT handle;
  uint32_t type;
  EFI_TPL priority;
  EFI_EVENT_NOTIFY notify;
  void* context;
  std::optional<EFI_GUID> group;
  bool signalled = false;
  Duration due = kNever;
  Duration period{};
};

Events::Events(EFI_BOOT_SERVICES& services, Processor& processor) : processor_(processor) {
  services.RaiseTPL = kService<&Events::RaiseTPL>;
  services.RestoreTPL = kService<&Events::RestoreTPL>;
  services.CreateEvent = kService<&Events::CreateEvent>;
  services.CreateEventEx = kService<&Events::CreateEventEx>;
  services.SetTimer = kService<&Events::SetTimer>;
  services.WaitForEvent = kService<&Events::WaitForEvent>;
  services.SignalEvent = kService<&Events::SignalEvent>;
  services.CloseEvent = kService<&Events::CloseEvent>;
  services.CheckEvent = kService<&Events::CheckEvent>;
  services.Stall = kService<&Events::Stall>;
}

Events::~Events() = default;

void Events::RequireAtMost(EFI_TPL limit, const char* what) const {
  if (priority_ > limit) Fail(std::string(what) + " at task priority " + std::to_string(priority_));
}

Events::Event* Events::FindOpen(EFI_EVENT event) const {
  const auto open = std::ranges::find(open_, event, [](const auto& open) { return open->handle; });
  return open != open_.end() ? open->get() : nullptr;
}

bool Events::IsOpen(EFI_EVENT event) const { return FindOpen(event) != nullptr; }

Events::Event* Events::Find(EFI_EVENT event, const char* service) const {
  if (Event* open = FindOpen(event)) return open;
  // A null handle is an ordinary bad argument, which the services answer with
  // EFI_INVALID_PARAMETER. Any other unknown handle also fails the test.
  if (event) Fail(std::string(service) + " of an event that is closed or never existed");
  return nullptr;
}

void Events::QueueNotification(Event& event) {
  // An event waits in the queue once, however often it is signalled before its function runs.
  if (std::ranges::count(notifications_, &event) == 0) notifications_.push_back(&event);
}

void Events::Signal(Event& event) {
  event.signalled = true;
  if (event.type & EVT_NOTIFY_SIGNAL) QueueNotification(event);
}

void Events::RunNotifications() {
  for (;;) {
    // Of equal priorities max_element gives the first, so those run in the order they were queued.
    const auto next = std::ranges::max_element(notifications_, {}, &Event::priority);
    // An equal priority is not enough. At TPL_CALLBACK a TPL_CALLBACK notification stays queued,
    // while a TPL_NOTIFY one runs.
    if (next == notifications_.end() || (*next)->priority <= priority_) return;
    Event& event = **next;
    // Taken out before the call, so that the function can signal its own event again and have it
    // queued anew.
    notifications_.erase(next);
    if (event.type & EVT_NOTIFY_SIGNAL) event.signalled = false;
    const EFI_TPL interrupted = std::exchange(priority_, event.priority);
    ++notifying_;
    // The function may call services that come back into RunNotifications, or close its own event,
    // so the event is not touched after this.
    event.notify(event.handle, event.context);
    --notifying_;
    priority_ = interrupted;
  }
}

void Events::SignalGroup(const EFI_GUID& group) {
  signalled_groups_.push_back(group);
  // The stock firmware notifies the newest member first.
  for (auto event = open_.rbegin(); event != open_.rend(); ++event) {
    if ((*event)->group == group) Signal(**event);
  }
  // The loop only queues, so no function can change the list of events while it is walked. Members
  // then run by priority, and the newest first among equals.
  RunNotifications();
}

size_t Events::TimesSignalled(const EFI_GUID& group) const {
  return std::ranges::count(signalled_groups_, group);
}

Duration Events::NextTimer() const {
  Duration next = kNever;
  // At the highest priority no timer counts as due, which also keeps FireTimers from firing any.
  if (priority_ == TPL_HIGH_LEVEL) return next;
  for (const auto& event : open_) next = std::min(next, event->due);
  return next;
}

void Events::FireTimers() {
  const Duration now = processor_.now();
  if (NextTimer() > now) return;
  for (const auto& event : open_) {
    if (event->due > now) continue;
    // The next time counts from now and not from the missed one, so a late timer fires once and
    // does not catch up. With a period of 10 ms and due at 10 ms, a first look at 35 ms fires it
    // once and sets it to 45 ms.
    event->due = event->period == 0ns ? kNever : now + event->period;
    Signal(*event);
  }
  RunNotifications();
}

EFI_TPL Events::RaiseTPL(EFI_TPL priority) {
  if (priority < priority_ || priority > TPL_HIGH_LEVEL) {
    Fail("RaiseTPL from " + std::to_string(priority_) + " to " + std::to_string(priority));
  }
  return std::exchange(priority_, priority);
}

void Events::RestoreTPL(EFI_TPL priority) {
  if (priority > priority_ || priority < TPL_APPLICATION) {
    Fail("RestoreTPL from " + std::to_string(priority_) + " to " + std::to_string(priority));
  }
  priority_ = priority;
  // Notifications held back by the higher priority get their turn here.
  RunNotifications();
}

EFI_STATUS Events::CreateEvent(uint32_t type, EFI_TPL priority, EFI_EVENT_NOTIFY notify, void* context,
                               EFI_EVENT* event) {
  return CreateEventEx(type, priority, notify, context, nullptr, event);
}

EFI_STATUS Events::CreateEventEx(uint32_t type, EFI_TPL priority, EFI_EVENT_NOTIFY notify, void* context,
                                 const EFI_GUID* group, EFI_EVENT* event) {
  RequireAtMost(TPL_NOTIFY, "CreateEvent");
  constexpr uint32_t kNotifyTypes = EVT_NOTIFY_SIGNAL | EVT_NOTIFY_WAIT;
  if (!event || (type & kNotifyTypes) == kNotifyTypes) return EFI_INVALID_PARAMETER;
  // The priority and the function matter only to events that notify; for the others they are not
  // checked.
  if ((type & kNotifyTypes) && (!notify || (priority != TPL_CALLBACK && priority != TPL_NOTIFY))) {
    return EFI_INVALID_PARAMETER;
  }
  // Handles are numbers that only count up and are never used again, so a closed one cannot be
  // mistaken for a newer event.
  const auto handle = reinterpret_cast<EFI_EVENT>(last_handle_ += kHandleStep);
  open_.push_back(std::make_unique<Event>(
      Event{handle, type, priority, notify, context, group ? std::optional(*group) : std::nullopt}));
  *event = handle;
  return EFI_SUCCESS;
}

EFI_STATUS Events::SetTimer(EFI_EVENT handle, EFI_TIMER_DELAY type, uint64_t time) {
  Event* event = Find(handle, "SetTimer");
  if (!event || !(event->type & EVT_TIMER)) return EFI_INVALID_PARAMETER;
  // Limited before the multiplication, as a huge count of 100 ns units would overflow the
  // duration. A time of 50,000 units is 5 ms, and 0 is raised to one tick.
  const auto units = static_cast<int64_t>(std::min<uint64_t>(time, kLongestTimer / kTimerUnit));
  const Duration delay = std::max(kTimerUnit * units, kTick);
  event->due = type == TimerCancel ? kNever : processor_.now() + delay;
  event->period = type == TimerPeriodic ? delay : 0ns;
  return EFI_SUCCESS;
}

EFI_STATUS Events::TakeSignal(EFI_EVENT handle) {
  Event* event = Find(handle, "CheckEvent or WaitForEvent");
  if (!event || (event->type & EVT_NOTIFY_SIGNAL)) return EFI_INVALID_PARAMETER;
  if (!event->signalled && (event->type & EVT_NOTIFY_WAIT)) {
    // The function of a waitable event is called to let it signal the event if its condition
    // holds. CloseEvent needs the handle to notice a close from inside it, and the outer one is
    // put back because such polls can nest.
    const EFI_EVENT outer = std::exchange(polled_, handle);
    QueueNotification(*event);
    RunNotifications();
    polled_ = outer;
    // Refused by CloseEvent already; the stock firmware reads the closed event and reports it signalled.
    if (!FindOpen(handle)) return EFI_INVALID_PARAMETER;
  }
  // Taking a signal clears it, so one signal satisfies one check or wait.
  return std::exchange(event->signalled, false) ? EFI_SUCCESS : EFI_NOT_READY;
}

EFI_STATUS Events::CheckEvent(EFI_EVENT event) {
  RequireAtMost(TPL_NOTIFY, "CheckEvent");
  const EFI_STATUS status = TakeSignal(event);
  if (status != EFI_SUCCESS) processor_.Poll();
  return status;
}

// The stock firmware refuses a wait above TPL_APPLICATION, and so inside any notification; a caller that
// carries on as if it had waited spins, or reads what is not there yet.
EFI_STATUS Events::WaitForEvent(size_t count, const EFI_EVENT* events, size_t* index) {
  if (priority_ != TPL_APPLICATION) {
    Fail("WaitForEvent at task priority " + std::to_string(priority_) +
         (notifying() ? ", inside a notification" : "") + ", which the firmware refuses");
    processor_.Poll();
    return EFI_UNSUPPORTED;
  }
  if (count == 0 || !events) return EFI_INVALID_PARAMETER;
  for (;;) {
    for (size_t i = 0; i < count; ++i) {
      const EFI_STATUS status = TakeSignal(events[i]);
      // Earlier events win when several are signalled. An error ends the wait as well, with the
      // index of the event that caused it.
      if (status == EFI_NOT_READY) continue;
      if (index) *index = i;
      return status;
    }
    // Reached only after a round in which nothing was ready. The loop has no time limit, so it
    // lasts until an event is signalled or gives an error.
    processor_.Idle();
  }
}

EFI_STATUS Events::SignalEvent(EFI_EVENT handle) {
  Event* event = Find(handle, "SignalEvent");
  if (!event) return EFI_INVALID_PARAMETER;
  // Signalling any member signals the whole group, itself included.
  if (event->group) {
    SignalGroup(*event->group);
  } else {
    Signal(*event);
    RunNotifications();
  }
  return EFI_SUCCESS;
}

EFI_STATUS Events::CloseEvent(EFI_EVENT handle) {
  RequireAtMost(TPL_NOTIFY, "CloseEvent");
  Event* event = Find(handle, "CloseEvent");
  if (!event) return EFI_INVALID_PARAMETER;
  if (handle == polled_) {
    Fail("CloseEvent of an event from inside its notify function, while CheckEvent or WaitForEvent runs it");
  }
  // The queue holds plain pointers, so the event must leave it before the next line destroys it.
  std::erase(notifications_, event);
  std::erase_if(open_, [event](const auto& open) { return open.get() == event; });
  return EFI_SUCCESS;
}

// A stall holds up every notification at or below the priority it runs at. Inside one at TPL_CALLBACK the
// stock firmware's keyboard and devices go on, as their timers run at TPL_NOTIFY; inside one at TPL_NOTIFY
// they stop for its length, and inside a callback that another driver calls from its list that driver stops
// too.
EFI_STATUS Events::Stall(size_t microseconds) {
  if (notifying() && priority_ >= TPL_NOTIFY) {
    Fail("Stall inside a notification at task priority " + std::to_string(priority_) +
         ", which holds up the keyboard's and the devices' timers");
  }
  if (CallbackList::AnyWalkUnderWay())
    Fail("Stall inside a callback that another driver calls from its list");
  processor_.Spend(std::chrono::microseconds(microseconds));
  return EFI_SUCCESS;
}

RaisedPriority::RaisedPriority(EFI_TPL at_least)
    : previous_(gBS->RaiseTPL(std::max(at_least, Events::Instance().priority()))) {}

RaisedPriority::~RaisedPriority() { gBS->RestoreTPL(previous_); }

}  // namespace fake
