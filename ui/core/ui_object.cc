#include "ui/core/ui_object.h"

#include "ui/core/view.h"

namespace ui {
namespace {

void PassToParent(const CView& view, void (CView::*send)(const PointerEvent&), const PointerEvent& event) {
  if (CView* parent = view.GetParent()) (parent->*send)(event);
}

}  // namespace

CUiObject::CUiObject(CView& parent) : view_(parent.AddChild()) { view_.listener_.reset(this); }

void CUiObject::OnPointerDown(const PointerEvent& event) {
  PassToParent(view_, &CView::OnPointerDown, event);
}

void CUiObject::OnPointerUp(const PointerEvent& event) { PassToParent(view_, &CView::OnPointerUp, event); }

void CUiObject::OnPointerUpOutside(const PointerEvent& event) {
  PassToParent(view_, &CView::OnPointerUpOutside, event);
}

void CUiObject::OnClick(const PointerEvent& event) { PassToParent(view_, &CView::OnClick, event); }

void CUiObject::OnTertiaryPress(const PointerEvent& event) {
  PassToParent(view_, &CView::OnTertiaryPress, event);
}

void CUiObject::OnPointerEnter(const PointerEvent& event) {
  PassToParent(view_, &CView::OnPointerHover, event);
}

void CUiObject::OnPointerLeave(const PointerEvent& event) {
  PassToParent(view_, &CView::OnPointerLeave, event);
}

}  // namespace ui
