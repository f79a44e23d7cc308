#include "ui/core/pointer_dispatcher.h"

#include <cstdlib>

#include "ui/core/focus_chain.h"
#include "ui/core/screen.h"
#include "ui/core/view.h"

namespace ui {
namespace {

// How far from the press a release still clicks, if no move was seen in between.
constexpr int kClickDistance = 20;

void Send(CView* receiver, void (CView::*handler)(const PointerEvent&), Point at, CView* hit) {
  if (receiver) (receiver->*handler)({at - receiver->GetBounds().origin(), hit});
}

}  // namespace

CPointerListener::~CPointerListener() { GetPointerDispatcher().ReleaseCapture(*this); }

CPointerDispatcher& GetPointerDispatcher() {
  static auto& dispatcher = *new CPointerDispatcher;
  return dispatcher;
}

void CPointerDispatcher::PushRoot(CView& root) { roots_.emplace_back(&root); }

void CPointerDispatcher::PopRoot() {
  if (!roots_.empty()) roots_.pop_back();
}

CView* CPointerDispatcher::HitTest(Point at) {
  // A root that was removed stays on the stack, or its PopRoot would take the one below it.
  for (auto root = roots_.rbegin(); root != roots_.rend(); ++root) {
    if (*root) return (*root)->HitTest(at);
  }
  return nullptr;
}

void CPointerDispatcher::OnPointerMove(Point at) {
  position_ = at;
  press_point_.reset();
  UpdateHover(at);
  captures_.ForEach([at](CPointerListener& listener) { listener.OnPointerMove(at); });
}

void CPointerDispatcher::RefreshHover() {
  if (!pressed_) UpdateHover(position_);
}

void CPointerDispatcher::UpdateHover(Point at) {
  const WeakView hit = HitTest(at);
  // A widget that is removed under the pointer never sees it leave, and cannot take its hand back.
  if (hit && !hovered_) GetUiScreen().GetCursor().SetShape(CPointerCursor::Shape::kArrow);
  if (hovered_ != hit) Send(std::exchange(hovered_, nullptr), &CView::OnPointerLeave, at, hit);
  if (pressed_) return Send(pressed_, &CView::OnPointerDrag, at, hit);
  hovered_ = hit;
  Send(hit, &CView::OnPointerHover, at, hit);
}

void CPointerDispatcher::OnPrimaryDown(Point at) {
  position_ = at;
  CView* hit = HitTest(at);
  if (!hit) return;
  pressed_ = hit;
  press_point_ = at;
  Send(hit, &CView::OnPointerDown, at, hit);
}

void CPointerDispatcher::OnPrimaryUp(Point at) {
  position_ = at;
  const bool click = press_point_ && std::abs(at.x - press_point_->x) <= kClickDistance &&
                     std::abs(at.y - press_point_->y) <= kClickDistance;
  ReleasePressedView(at, click);
}

void CPointerDispatcher::CancelPointerCaptures() { ReleasePressedView({}, false); }

// The dispatcher's own state is settled before each handler, which may run a dialog's loop.
void CPointerDispatcher::ReleasePressedView(Point at, bool click) {
  const WeakView pressed = std::exchange(pressed_, nullptr);
  press_point_.reset();
  captures_.Clear();
  if (!pressed) return;

  const WeakView hit = HitTest(at);
  CView* focused = GetFocusChain().Navigate(CFocusChain::Step::kFocused);
  const bool focus_is_elsewhere = focused && focused != pressed;
  if (focus_is_elsewhere) focused->OnPointerUpOutside({hit ? at - hit->GetBounds().origin() : at, hit});
  Send(pressed, &CView::OnPointerUp, at, hit);
  if (!click) return;

  if (focus_is_elsewhere) GetFocusChain().SetFocus(pressed);
  Send(pressed, &CView::OnClick, at, hit);
}

void CPointerDispatcher::OnSecondaryButton(Point at) {
  position_ = at;
  if (CView* hit = HitTest(at)) pressed_ = hit;
}

void CPointerDispatcher::OnTertiaryPress(Point at) {
  position_ = at;
  CView* hit = HitTest(at);
  Send(hit, &CView::OnTertiaryPress, at, hit);
}

}  // namespace ui
