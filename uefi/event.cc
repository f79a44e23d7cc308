#include "uefi/event.h"

#include <utility>

namespace uefi {
namespace {

void EFIAPI RunNotify(EFI_EVENT, void* context) {
  // The copy outlives the event, should the function close it.
  const Event::Notify notify = *static_cast<Event::Notify*>(context);
  notify();
}

}  // namespace

Event::Event(Event&& other) noexcept { *this = std::move(other); }

Event& Event::operator=(Event&& other) noexcept {
  Close();
  event_ = std::exchange(other.event_, nullptr);
  registration_ = std::exchange(other.registration_, nullptr);
  notify_ = std::move(other.notify_);
  return *this;
}

Event Event::Plain(Notify notify, EFI_TPL tpl) {
  const uint32_t type = notify ? EVT_NOTIFY_SIGNAL : 0;
  return Create(type, tpl, std::move(notify), nullptr);
}

Event Event::Timer(Notify notify, EFI_TPL tpl) {
  const uint32_t type = EVT_TIMER | (notify ? EVT_NOTIFY_SIGNAL : 0);
  return Create(type, tpl, std::move(notify), nullptr);
}

Event Event::Waitable(Notify poll, EFI_TPL tpl) {
  return Create(EVT_NOTIFY_WAIT, tpl, std::move(poll), nullptr);
}

Event Event::InGroup(const EFI_GUID& group, Notify notify, EFI_TPL tpl) {
  return Create(EVT_NOTIFY_SIGNAL, tpl, std::move(notify), &group);
}

Event Event::OnProtocol(const EFI_GUID& protocol, Notify notify, EFI_TPL tpl) {
  Event event = Plain(std::move(notify), tpl);
  if (event && EFI_ERROR(gBS->RegisterProtocolNotify(&protocol, event.event_, &event.registration_)))
    event.Close();
  return event;
}

Event Event::Create(uint32_t type, EFI_TPL tpl, Notify notify, const EFI_GUID* group) {
  Event event;
  if (notify) event.notify_ = std::make_unique<Notify>(std::move(notify));
  const EFI_EVENT_NOTIFY function = event.notify_ ? RunNotify : nullptr;
  if (EFI_ERROR(gBS->CreateEventEx(type, tpl, function, event.notify_.get(), group, &event.event_))) {
    event.event_ = nullptr;
  }
  return event;
}

EFI_STATUS Event::SetTimer(EFI_TIMER_DELAY type, uint64_t time) {
  return event_ ? gBS->SetTimer(event_, type, time) : EFI_NOT_READY;
}

void Event::Signal() {
  if (event_) gBS->SignalEvent(event_);
}

bool Event::Check() { return event_ && gBS->CheckEvent(event_) == EFI_SUCCESS; }

void Event::Close() {
  if (event_) gBS->CloseEvent(std::exchange(event_, nullptr));
  registration_ = nullptr;
  notify_.reset();
}

EFI_STATUS SignalEventGroup(const EFI_GUID& group) {
  Event member = Event::InGroup(group, [] {});
  if (!member) return EFI_OUT_OF_RESOURCES;
  member.Signal();
  return EFI_SUCCESS;
}

EFI_TPL CurrentTpl() {
  const EFI_TPL tpl = gBS->RaiseTPL(TPL_HIGH_LEVEL);
  gBS->RestoreTPL(tpl);
  return tpl;
}

}  // namespace uefi
