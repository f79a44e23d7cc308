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

// A part of the screen that shows nothing but an opaque layer, whose pixels can go to the screen as they are:
// composing them would only copy them.
struct UncomposedPart {
  Rect area;
  const SkBitmap* pixels;
  Point origin;  // Of the layer on the screen.
};

class Composer {
 public:
  // `screen` has its pixels already.
  Composer(CView& root, const SkBitmap& screen);

  // The part of the screen that the view's layer is drawn on, without or with its descendants.
  Rect AreaOfLayer(const CView& view) const;
  Rect AreaOfSubtree(const CView& view) const;

  // The part of the screen that the view's parent lets it show in: where its subtree can be seen.
  Rect WindowOf(const CView& view) const;
  // Adds to `unmoved` the area in `window` of every layer outside the subtree of `moved` that is not of one
  // colour all over the window, whether the subtree covers it or not; only what lies under an opaque colour
  // over all of the window is left out. False when a layer there is turned, whose pixels do not simply move
  // with it.
  bool CollectUnmoved(const Rect& window, const CView& moved, std::vector<Rect>& unmoved) const;

  // Builds that part of the screen bitmap anew, from only the layers that can be seen in it.
  void Compose(const Rect& area);
  // Finds the layers that can be seen in `area` and divides it: the parts that show only the bottom layer,
  // when that is opaque and holds pixels, it adds to `uncomposed`, the others to `composed`. ComposePart
  // then builds those, before the next area is divided.
  void Divide(const Rect& area, std::vector<Rect>& composed, std::vector<UncomposedPart>& uncomposed);
  // Builds a part of the area that was divided last, which may be any part of one that it added to
  // `composed`.
  void ComposePart(const Rect& part);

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

  // Rows of an area, and the columns in them that the layers above the bottom one reach: none when left and
  // right are the same.
  struct Band {
    int top;
    int bottom;
    int left;
    int right;
  };

  // These give nothing when no pixel of the view's subtree can show.
  std::optional<Placement> Place(const CView& view, const Placement& parent) const;
  std::optional<Placement> Locate(const CView& view) const;

  Rect AreaOfSubtree(const CView& view, const Placement& placement) const;
  bool CollectUnmoved(const CView& view, const Placement& parent, const Rect& window, const CView& moved,
                      bool inside, std::vector<Rect>& unmoved) const;

  void CollectSteps(const Rect& area);
  const std::vector<Band>& CutIntoBands(const Rect& area);
  void Collect(CView& view, const Placement& parent);
  void CollectLayer(const CView& view, const CLayer& layer, const Placement& placement);
  const SkBitmap* CopiedBase() const;
  void BlendSteps(const Rect& part);
  bool Fill(const Step& step);
  bool FillBlended(const Step& step);
  bool BlendOverPlain(const Step& step);
  void WritePlainArea();
  static uint32_t BlendedPixel(const Step& step, uint32_t under);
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
  // The last pixel blended for FillBlended, which depends on nothing else.
  struct BlendedColour {
    uint32_t under;
    Colour colour;
    int alpha;
    uint32_t result = 0;

    bool IsFor(const BlendedColour& other) const {
      return under == other.under && colour == other.colour && alpha == other.alpha;
    }
  };
  std::optional<BlendedColour> last_blend_;
  // The areas of the steps above the bottom one, and the bands that they cut the area into.
  std::vector<Rect> above_;
  std::vector<int> edges_;
  std::vector<Band> bands_;
};

}  // namespace ui
