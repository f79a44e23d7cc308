// Blends the layers of the view tree into the screen bitmap.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "SkCanvas.h"
#include "ui/core/geometry.h"

namespace ui {

class CLayer;
class CView;

class Composer {
 public:
  // `screen` has its pixels already.
  Composer(CView& root, const SkBitmap& screen);

  // The part of the screen that the view's layer is drawn on, without or with its descendants.
  Rect AreaOfLayer(const CView& view) const;
  Rect AreaOfSubtree(const CView& view) const;

  // Builds that part of the screen bitmap anew, from only the layers that can be seen in it.
  void Compose(const Rect& area);

  std::span<uint32_t> pixels() const;

 private:
  // What a view and its ancestors do to its layer on the way to the screen.
  struct Placement {
    Rect clip;
    int alpha = kOpaque;
    std::optional<SkMatrix> rotation;

    // The bounding box of where a rectangle ends up.
    Rect Map(const Rect& rect) const;
    Rect LayerArea(const CView& view, const CLayer& layer) const;
  };

  // A layer to blend.
  struct Step {
    const CView* view;
    const CLayer* layer;  // The view's own.
    Placement placement;
    Rect area;
  };

  // These give nothing when no pixel of the view's subtree can show.
  std::optional<Placement> Place(const CView& view, const Placement& parent) const;
  std::optional<Placement> Locate(const CView& view) const;

  Rect AreaOfSubtree(const CView& view, const Placement& placement) const;

  void Collect(CView& view, const Placement& parent);
  void CollectLayer(const CView& view, const CLayer& layer, const Placement& placement);
  bool Fill(const Step& step);
  bool FillBlended(const Step& step);
  void WritePlainArea();
  static void Blend(SkCanvas& canvas, const Step& step);
  static void BlendRotated(SkCanvas& canvas, const Step& step, const SkPaint& paint);

  CView& root_;
  const Rect screen_;
  SkBitmap bitmap_;
  SkCanvas canvas_;

  // The state of one Compose.
  Rect area_;
  std::vector<Step> steps_;   // Topmost first.
  std::vector<Rect> covers_;  // The areas of the opaque steps.
  Rect uncovered_;            // Around what the opaque steps leave of the area.
  bool area_covered_ = false;
  // Where the steps so far leave one colour alone, which is written to the screen bitmap only before a
  // step that does not fill: a plain layer blended over it needs no second pass over the pixels.
  Rect plain_area_;
  uint32_t plain_pixel_ = 0;
};

}  // namespace ui
