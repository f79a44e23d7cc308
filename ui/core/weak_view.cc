#include "ui/core/weak_view.h"

#include "ui/core/view.h"

namespace ui {

WeakView& WeakView::operator=(CView* view) {
  Unlink();
  Link(view);
  return *this;
}

void WeakView::Link(CView* view) {
  if (!view || view->IsRemoved()) return;
  view_ = view;
  next_ = std::exchange(view->weak_pointers_, this);
  if (next_) next_->previous_ = this;
}

void WeakView::Unlink() {
  if (!view_) return;
  (previous_ ? previous_->next_ : view_->weak_pointers_) = next_;
  if (next_) next_->previous_ = previous_;
  view_ = nullptr;
  next_ = previous_ = nullptr;
}

KeepAlive::KeepAlive(CView& view) {
  constexpr size_t kUsualDepth = 16;
  views_.reserve(kUsualDepth);
  for (CView* held = &view; held; held = held->GetParent()) views_.emplace_back(held);
}

KeepAlive::~KeepAlive() = default;

}  // namespace ui
