// Finding the view that input is for, and handing it to the listener.
#include "ui/core/view.h"

namespace ui {
namespace {

using Link = CView* (CView::*)() const;

CView* FindFocusable(CView* start, Link sibling, Link child) {
  for (CView* view = start; view; view = (view->*sibling)()) {
    if (!view->IsVisible()) continue;
    if (view->GetListener() && view->IsFocusable() && view->IsEnabled()) return view;
    if (CView* found = FindFocusable(view->GetFocusDelegate(), sibling, child)) return found;
    if (CView* found = FindFocusable((view->*child)(), sibling, child)) return found;
  }
  return nullptr;
}

}  // namespace

CView* CView::HitTest(Point at, bool pointer_enabled_only) {
  if (!visible_) return nullptr;
  const bool inside = GetBounds().Contains(at);
  if (!inside && clip_children_) return nullptr;

  for (CView* child = last_child_; child; child = child->prev_sibling_) {
    CView* hit = child->HitTest(at, pointer_enabled_only);
    if (hit && (hit->pointer_enabled_ || !pointer_enabled_only)) return hit;
  }
  return inside ? this : nullptr;
}

CView* CView::FindFirstFocusable(CView* start) {
  return FindFocusable(start, &CView::GetNextSibling, &CView::GetFirstChild);
}

CView* CView::FindLastFocusable(CView* start) {
  return FindFocusable(start, &CView::GetPrevSibling, &CView::GetLastChild);
}

template <typename Result, typename... Params, typename... Args>
Result CView::Tell(Result (CUiObject::*handler)(Params...), const Args&... args) {
  if (removed_ || !listener_) return Result();
  const KeepAlive keep(*this);
  return (*listener_.*handler)(args...);
}

CView* CView::NearestWithListener() {
  CView* view = this;
  while (view && !view->listener_) view = view->parent_;
  return view;
}

void CView::Bubble(void (CUiObject::*handler)(const PointerEvent&), const PointerEvent& event) {
  if (CView* receiver = NearestWithListener()) receiver->Tell(handler, event);
}

void CView::UpdateMarkedView() {
  if (!marking_enabled_) return;
  if (CView* previous = std::exchange(marked_view_, nullptr)) previous->SetMarked(false);

  CView* last = focus_delegate_;
  while (last && last->focus_delegate_) last = last->focus_delegate_;
  marked_view_ = last;
  if (last) last->SetMarked(true);
}

void CView::SetMarked(bool marked) {
  marked_ = marked;
  Tell(&CUiObject::OnMarkChanged);
}

void CView::SendEvent(WIDGET_EVENT event) { Tell(&CUiObject::OnEvent, event); }

void CView::SendEventToListenerAncestor(WIDGET_EVENT event) {
  if (CView* receiver = parent_ ? parent_->NearestWithListener() : nullptr) receiver->SendEvent(event);
}

void CView::BroadcastEvent(WIDGET_EVENT event) {
  const Ref<CView> self(this);
  SendEvent(event);
  for (Ref<CView> child(first_child_); child; child = Ref<CView>(child->next_sibling_))
    child->BroadcastEvent(event);
}

bool CView::DispatchKey(engine::KeyAction key) { return Tell(&CUiObject::OnKey, key); }
void CView::NotifyFocusIn() { Tell(&CUiObject::OnFocusIn); }
void CView::NotifyFocusOut() { Tell(&CUiObject::OnFocusOut); }
void CView::OnTimer() { Tell(&CUiObject::OnTimer); }

void CView::OnPointerDown(const PointerEvent& event) { Bubble(&CUiObject::OnPointerDown, event); }
void CView::OnPointerUp(const PointerEvent& event) { Bubble(&CUiObject::OnPointerUp, event); }
void CView::OnPointerUpOutside(const PointerEvent& event) { Bubble(&CUiObject::OnPointerUpOutside, event); }
void CView::OnPointerHover(const PointerEvent& event) { Bubble(&CUiObject::OnPointerEnter, event); }
void CView::OnPointerLeave(const PointerEvent& event) { Bubble(&CUiObject::OnPointerLeave, event); }

void CView::OnClick(const PointerEvent& event) { Tell(&CUiObject::OnClick, event); }
void CView::OnTertiaryPress(const PointerEvent& event) { Tell(&CUiObject::OnTertiaryPress, event); }
void CView::OnPointerDrag(const PointerEvent& event) { Tell(&CUiObject::OnPointerDrag, event); }

}  // namespace ui
