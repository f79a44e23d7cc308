// The offscreen picture of one view.
#pragma once

#include <memory>
#include <optional>

#include "ui/core/geometry.h"

class SkBitmap;
class SkCanvas;
class SkPaint;

namespace ui {

class CLayerCanvas;

// A layer takes memory only once something more than a plain background has been drawn into it,
// and knows which of its pixels matter, so that composing can skip the rest.
class CLayer {
 public:
  struct Settings {
    Size size;
    Colour background = kTransparent;
    float scale = 1;            // Of all that is drawn on the canvas.
    bool keep_content = false;  // Of the last paint, if the size is the same.
  };

  CLayer();
  ~CLayer();

  // The canvas of the paint in progress. Ask for it only when there is something to draw: the
  // first call allocates the pixels. Without memory, what is drawn is lost.
  SkCanvas& canvas();
  // The same, for a paint whose first drawing puts an opaque pixel everywhere on the unscaled layer (a
  // picture or a gradient over all of it): then nothing is cleared before it, nor scanned after it.
  SkCanvas& OpaqueCanvas();
  // The same for a paint that begins with an opaque picture of just the layer's size: the layer shows
  // the picture's own pixels, until something is drawn over them. False, having done nothing, when the
  // canvas is there already or is scaled.
  bool ShowOpaquePicture(const SkBitmap& picture);

  // Whether the paint in progress has not asked for the canvas yet, which will then start out clear and
  // unscaled: pixels drawn elsewhere on such a canvas can be copied in instead.
  bool StartsClear() const;

  // A promise that the paint in progress leaves every pixel outside `reach` (in view coordinates) untouched,
  // so that its ink is looked for only inside.
  void LimitReach(const Rect& reach) { reach_ = reach; }

  void BeginPaint(const Settings& settings);
  // Whether the paint in progress has drawn pixels of its own, on an unscaled canvas.
  bool HoldsOwnPixels() const { return canvas_ && settings_.scale == 1; }
  // Ends the layer's own part of the paint in progress and measures its ink, which is then final: what is
  // drawn on the canvas from now on, until EndPaint, must lie inside it.
  const Rect& SealInk();
  void EndPaint();
  void Release();

  // The smallest rectangle around all that was drawn, in view coordinates.
  const Rect& ink() const { return ink_; }
  // Whether nothing shows through anywhere in ink().
  bool opaque() const { return opaque_; }
  // The colour of all of ink(), for a layer that holds no pixels of its own but its background.
  std::optional<Colour> plain_colour() const;
  // The pixels of an opaque layer that holds some, which composing would only copy; else null.
  const SkBitmap* opaque_pixels() const { return opaque_ ? bitmap_.get() : nullptr; }
  // Premultiplied, of the layer's size; null for a layer that holds none.
  const SkBitmap* pixels() const { return bitmap_.get(); }
  // Whether the layer holds pixels that its paint drew, not a picture that it shows.
  bool HoldsDrawnPixels() const { return bitmap_ && !shared_; }

  // Blends the layer over `target`, with its top left corner at `at`.
  void Draw(SkCanvas& target, Point at, SkPaint paint) const;

 private:
  bool AllocatePixels();
  // Gives the layer pixels of its own, with the picture that it shared in them.
  bool CopySharedPicture();
  void DropPixels();
  void MeasurePaint();
  void MeasureInk();

  Settings settings_;
  Rect ink_;
  bool opaque_ = false;
  bool covered_ = false;  // By the paint in progress, which started on OpaqueCanvas().
  // The part of the bitmap that may hold pixels other than clear ones, which is all that a clear
  // background must erase.
  Rect used_;
  Rect reach_;           // Of the paint in progress.
  bool sealed_ = false;  // The ink of the paint in progress is measured.
  std::unique_ptr<SkBitmap> bitmap_;
  std::unique_ptr<CLayerCanvas> canvas_;
  // The bitmap holds the pixels of a picture that is not the layer's, which nothing may draw on.
  bool shared_ = false;
};

}  // namespace ui
