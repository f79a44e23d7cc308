// The interface of the objects that arrange a view's children.
#pragma once

namespace ui {

class CView;

// A layout is never re-entered: the notifications that its own moves cause make the view call
// OnChildChanged once more after the running call has returned.
class CChildLayout {
 public:
  virtual ~CChildLayout() = default;

  // The size or visibility of `view`, or the geometry or visibility of a child, changed.
  virtual void OnChildChanged(CView& view) = 0;
  // An element has been constructed under `view`.
  virtual void OnChildAdded(CView& view, CView& /*child*/) { OnChildChanged(view); }
  // `child` has left `view` and is about to be destroyed.
  virtual void OnChildRemoved(CView& view, CView& /*child*/) { OnChildChanged(view); }
  // Puts the children back into the layout's own order after one was brought to the front.
  virtual void RelinkChildren(CView&) {}
};

}  // namespace ui
