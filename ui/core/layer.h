// The offscreen picture of one view.
#pragma once

#include <memory>

#include "ui/core/geometry.h"

class SkBitmap;
class SkCanvas;

namespace ui {

// A layer takes memory only once something has been drawn into it, and knows which of its pixels
// matter, so that composing can skip the rest.
class CLayer {
 public:
  CLayer();
  ~CLayer();

  // The canvas of the paint in progress. Ask for it only when there is something to draw: the
  // first call allocates the pixels. Without memory, what is drawn is lost.
  SkCanvas& canvas();

  // A paint starts from a transparent layer of the given size.
  void BeginPaint(Size size);
  void EndPaint();
  void Release();

  // The smallest rectangle around all that was drawn, in view coordinates.
  const Rect& ink() const { return ink_; }
  // Whether nothing shows through anywhere in ink().
  bool opaque() const { return opaque_; }
  // Valid while ink() is not empty.
  const SkBitmap& bitmap() const { return *bitmap_; }

 private:
  void MeasureInk();

  Size size_;
  Rect ink_;
  bool opaque_ = false;
  std::unique_ptr<SkBitmap> bitmap_;
  std::unique_ptr<SkCanvas> canvas_;
};

}  // namespace ui
