// The root of every element that has behaviour: labels, the tooltip, all widgets.
#pragma once

#include <cstdint>

#include "ui/core/geometry.h"
#include "ui/core/weak_view.h"

namespace engine {
enum class KeyAction : uint32_t;
}

namespace ui {

class CLayer;
class CTextLabel;
class CView;
class CWidgetBase;

// What widgets tell their ancestors. The widget base defines the values.
enum WIDGET_EVENT : uint32_t;

struct PointerEvent {
  Point at;      // Relative to the view that received it first; bubbling leaves it so.
  WeakView hit;  // The view under the pointer.
};

// An element is the listener of one view, which owns it and holds its geometry. Make one with
// `parent.Add<Element>(...)`; it lives until its view is removed.
class CUiObject {
 public:
  // Creates the element's view as the last child of `parent`.
  explicit CUiObject(CView& parent);
  // Runs after the child views and their elements are gone.
  virtual ~CUiObject() = default;
  CUiObject(const CUiObject&) = delete;
  CUiObject& operator=(const CUiObject&) = delete;

  CView& GetView() const { return view_; }

  // This element if it is of that class, else null.
  virtual CWidgetBase* AsWidget() { return nullptr; }
  virtual CTextLabel* AsLabel() { return nullptr; }

  // Draws over the view's background and picture, in view coordinates, on `layer.canvas()`.
  virtual void Paint(CLayer&) {}
  // Whether Paint may draw on the layer of an ancestor instead, on a canvas moved to the view and clipped
  // to it: it draws nothing but through that canvas, and reads nothing of the layer.
  virtual bool MayPaintIntoAncestor() const { return false; }

  // These pass the event on to the parent view unless they are overridden.
  virtual void OnPointerDown(const PointerEvent& event);
  virtual void OnPointerUp(const PointerEvent& event);
  // The button was released over another view while this one has the focus.
  virtual void OnPointerUpOutside(const PointerEvent& event);
  virtual void OnClick(const PointerEvent& event);
  virtual void OnTertiaryPress(const PointerEvent& event);
  // Sent on every move over the view while nothing is pressed, not only on the first.
  virtual void OnPointerEnter(const PointerEvent& event);
  virtual void OnPointerLeave(const PointerEvent& event);

  // The pointer moved while this view is pressed. Does not bubble.
  virtual void OnPointerDrag(const PointerEvent&) {}

  // Returns whether the key was used; if not, the ancestors are offered it.
  virtual bool OnKey(engine::KeyAction) { return false; }
  virtual void OnFocusIn() {}
  virtual void OnFocusOut() {}

  // Sent by the view's setters, even when the value stays the same.
  virtual void OnXChanged() {}
  virtual void OnYChanged() {}
  virtual void OnWidthChanged() {}
  virtual void OnHeightChanged() {}

  virtual void OnTimer() {}
  virtual void OnEvent(WIDGET_EVENT) {}
  // The view's marked flag was set or cleared.
  virtual void OnMarkChanged() {}

 private:
  CView& view_;
};

}  // namespace ui
