// Two ways to refer to a view that a handler may remove at any moment.
#pragma once

#include <vector>

#include "ui/core/ref.h"

namespace ui {

class CView;

// A pointer that turns null when its view, or an ancestor of it, is removed from the tree.
class WeakView {
 public:
  WeakView() = default;
  WeakView(CView* view) { Link(view); }
  WeakView(const WeakView& other) : WeakView(other.view_) {}
  WeakView& operator=(const WeakView& other) { return *this = other.view_; }
  WeakView& operator=(CView* view);
  ~WeakView() { Unlink(); }

  CView* get() const { return view_; }
  CView* operator->() const { return view_; }
  operator CView*() const { return view_; }

 private:
  void Link(CView* view);
  void Unlink();

  CView* view_ = nullptr;
  WeakView* next_ = nullptr;  // The other pointers to the same view.
  WeakView* previous_ = nullptr;
};

// Keeps a view, its ancestors and so all their elements in memory for a scope. The toolkit holds
// one around every event, timer, task and animation step, so a handler may remove its own page and
// still use `this`. A removed view is not drawn and receives nothing further.
class KeepAlive {
 public:
  explicit KeepAlive(CView& view);
  ~KeepAlive();
  KeepAlive(const KeepAlive&) = delete;
  KeepAlive& operator=(const KeepAlive&) = delete;

 private:
  std::vector<Ref<CView>> views_;
};

}  // namespace ui
