// Turns the pointer's moves and buttons into hover, press, drag and click events of views.
#pragma once

#include <optional>
#include <vector>

#include "ui/core/geometry.h"
#include "ui/core/registry.h"
#include "ui/core/weak_view.h"

namespace ui {

// Something that follows the pointer from a press to the release, wherever it goes.
class CPointerListener {
 public:
  virtual void OnPointerMove(Point at) = 0;

 protected:
  ~CPointerListener();  // Ends its capture.
};

class CPointerDispatcher {
 public:
  // Only the subtree of the newest root that still exists receives the pointer.
  void PushRoot(CView& root);
  void PopRoot();

  // The pointer's last position on the screen.
  Point GetPosition() const { return position_; }

  void OnPointerMove(Point at);
  void OnPrimaryDown(Point at);
  void OnPrimaryUp(Point at);
  // Pressed or released: either makes the view the pressed one, and tells it nothing.
  void OnSecondaryButton(Point at);
  void OnTertiaryPress(Point at);

  // Forgets the hovered view without telling it.
  void OnPointerReset() { hovered_ = nullptr; }
  // Finds the hovered view again after the views have changed under a resting pointer.
  void RefreshHover();

  // A capture lasts until it is released, and at most until the primary button is.
  void Capture(CPointerListener& listener) { captures_.Add(listener); }
  void ReleaseCapture(CPointerListener& listener) { captures_.Remove(listener); }
  // Releases the pressed view without a click, and ends every capture.
  void CancelPointerCaptures();

 private:
  CView* HitTest(Point at);
  void UpdateHover(Point at);
  void ReleasePressedView(Point at, bool click);

  std::vector<WeakView> roots_;
  Registry<CPointerListener> captures_;
  WeakView pressed_;
  WeakView hovered_;
  Point position_;
  std::optional<Point> press_point_;  // Set while the press can still become a click.
};

CPointerDispatcher& GetPointerDispatcher();

}  // namespace ui
