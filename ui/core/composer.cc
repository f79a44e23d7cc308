#include "ui/core/composer.h"

#include <algorithm>

#include "SkColorFilter.h"
#include "ui/core/skia_geometry.h"
#include "ui/core/view.h"

namespace ui {
namespace {

// Written as a plain loop, so that the compiler can store several pixels at a time.
[[gnu::optimize("tree-vectorize", "vect-cost-model=dynamic")]] void FillRows(std::span<uint32_t> pixels,
                                                                             int stride, const Rect& area,
                                                                             uint32_t value) {
  for (int y = area.y; y < area.bottom(); ++y) {
    const auto row = pixels.subspan(static_cast<size_t>(y) * stride + area.x, area.width);
    for (uint32_t& pixel : row) pixel = value;
  }
}

// Skia's blend of a premultiplied pixel over another, in the same arithmetic, so that the result is the same
// to the bit.
constexpr uint32_t SourceOver(uint32_t source, uint32_t under) {
  constexpr uint32_t kRedBlue = 0x00FF00FF;
  const uint32_t scale = 256 - (source >> 24);
  const uint32_t red_blue = ((under & kRedBlue) * scale >> 8) & kRedBlue;
  const uint32_t alpha_green = ((under >> 8) & kRedBlue) * scale & ~kRedBlue;
  return source + (red_blue | alpha_green);
}

// Blends rows of a layer over one colour and writes them, without reading what they replace.
[[gnu::optimize("tree-vectorize", "vect-cost-model=dynamic")]] void BlendRowsOver(
    std::span<uint32_t> pixels, int stride, const Rect& area, const SkBitmap& source, Point origin,
    uint32_t under) {
  for (int y = area.y; y < area.bottom(); ++y) {
    const uint32_t* from = source.getAddr32(area.x - origin.x, y - origin.y);
    const auto row = pixels.subspan(static_cast<size_t>(y) * stride + area.x, area.width);
    for (size_t x = 0; x < row.size(); ++x) row[x] = SourceOver(from[x], under);
  }
}

// What is left of `area` beside an opaque `cover`, where that is a rectangle: a page that slides over
// another hides all of it that lies under the page.
Rect Uncovered(const Rect& area, const Rect& cover) {
  if (cover.Contains(area)) return {};
  if (!cover.Intersects(area)) return area;
  if (cover.y <= area.y && cover.bottom() >= area.bottom()) {
    if (cover.x <= area.x) return Rect::FromEdges(cover.right(), area.y, area.right(), area.bottom());
    if (cover.right() >= area.right()) return Rect::FromEdges(area.x, area.y, cover.x, area.bottom());
  }
  if (cover.x <= area.x && cover.right() >= area.right()) {
    if (cover.y <= area.y) return Rect::FromEdges(area.x, cover.bottom(), area.right(), area.bottom());
    if (cover.bottom() >= area.bottom()) return Rect::FromEdges(area.x, area.y, area.right(), cover.y);
  }
  return area;
}

}  // namespace

Rect Composer::Placement::Map(const Rect& rect) const {
  if (!rotation || rect.empty()) return rect;
  // Smoothing spreads the edges by a pixel.
  SkRect turned = ToSkRect(rect.Inset(-1, -1));
  rotation->mapRect(&turned);
  const SkIRect box = turned.roundOut();
  return {box.x(), box.y(), box.width(), box.height()};
}

Rect Composer::Placement::LayerArea(const CView& view, const CLayer& layer) const {
  return Map(layer.ink().Moved(view.GetBounds().origin())).Intersection(clip);
}

Composer::Composer(CView& root, const SkBitmap& screen)
    : root_(root), screen_(root.GetBounds()), bitmap_(screen), canvas_(bitmap_) {
  bitmap_.lockPixels();  // A copy of a bitmap does not know their address yet.
}

std::span<uint32_t> Composer::pixels() const {
  return {bitmap_.getAddr32(0, 0), static_cast<size_t>(screen_.width) * screen_.height};
}

std::optional<Composer::Placement> Composer::Place(const CView& view, const Placement& parent) const {
  const Rect bounds = view.GetBounds();
  if (!view.IsVisible() || !bounds.Intersects(screen_)) return std::nullopt;

  Placement placement = parent;
  placement.alpha = parent.alpha * view.GetAlpha() / kOpaque;
  if (view.GetClipChildren()) placement.clip = parent.clip.Intersection(parent.Map(bounds));
  if (placement.alpha == 0 || placement.clip.empty()) return std::nullopt;

  if (view.GetRotation() != 0) {
    const Point pivot = bounds.origin() + view.GetRotationPivot();
    placement.rotation = parent.rotation.value_or(SkMatrix::I());
    placement.rotation->preRotate(SkIntToScalar(view.GetRotation()), SkIntToScalar(pivot.x),
                                  SkIntToScalar(pivot.y));
  }
  return placement;
}

std::optional<Composer::Placement> Composer::Locate(const CView& view) const {
  if (&view == &root_) return Place(view, {screen_});
  const auto parent = view.GetParent() ? Locate(*view.GetParent()) : std::nullopt;
  return parent ? Place(view, *parent) : std::nullopt;
}

Rect Composer::AreaOfLayer(const CView& view) const {
  if (view.GetLayer().ink().empty()) return {};
  const auto placement = Locate(view);
  return placement ? placement->LayerArea(view, view.GetLayer()) : Rect{};
}

Rect Composer::AreaOfSubtree(const CView& view) const {
  const auto placement = Locate(view);
  return placement ? AreaOfSubtree(view, *placement) : Rect{};
}

Rect Composer::AreaOfSubtree(const CView& view, const Placement& placement) const {
  Rect area = placement.LayerArea(view, view.GetLayer());
  for (const CView& child : view.Children()) {
    if (area == placement.clip) break;  // It cannot grow any further.
    if (const auto inner = Place(child, placement)) area = area.Union(AreaOfSubtree(child, *inner));
  }
  return area;
}

Rect Composer::WindowOf(const CView& view) const {
  if (!view.GetParent()) return screen_;
  const auto placement = Locate(*view.GetParent());
  return placement ? placement->clip : Rect{};
}

bool Composer::CollectUnmoved(const Rect& window, const CView& moved, std::vector<Rect>& unmoved) const {
  return CollectUnmoved(root_, {screen_}, window, moved, false, unmoved);
}

bool Composer::CollectUnmoved(const CView& view, const Placement& parent, const Rect& window,
                              const CView& moved, bool inside, std::vector<Rect>& unmoved) const {
  const auto placement = Place(view, parent);
  if (!placement || !placement->clip.Intersects(window)) return true;
  if (placement->rotation) return false;
  if (!view.GetSubtreeArea().Intersects(window)) return true;
  inside = inside || &view == &moved;
  const CLayer& layer = view.GetLayer();
  const Rect area = placement->LayerArea(view, layer).Intersection(window);
  if (!inside && !area.empty()) {
    const bool uniform = area == window && layer.plain_colour() && !view.GetColorMatrix();
    // Nothing beneath one opaque colour over all of the window shows, then or now.
    if (uniform && layer.opaque() && placement->alpha == kOpaque) unmoved.clear();
    if (!uniform) unmoved.push_back(area);
  }
  for (const CView& child : view.Children()) {
    if (!CollectUnmoved(child, *placement, window, moved, inside, unmoved)) return false;
  }
  return true;
}

void Composer::CollectSteps(const Rect& area) {
  area_ = area;
  steps_.clear();
  covers_.clear();
  uncovered_ = area;
  area_covered_ = false;
  Collect(root_, {screen_});
}

void Composer::Compose(const Rect& area) {
  CollectSteps(area);
  ComposePart(area);
}

void Composer::Divide(const Rect& area, std::vector<Rect>& composed,
                      std::vector<UncomposedPart>& uncomposed) {
  CollectSteps(area);
  const SkBitmap* base = CopiedBase();
  if (!base) {
    composed.push_back(area);
    return;
  }

  const Point origin = steps_.back().view->GetBounds().origin();
  above_.clear();
  for (auto step = steps_.begin(); step + 1 != steps_.end(); ++step) above_.push_back(step->area);
  for (const Band& band : CutIntoBands(area)) {
    const auto part = [&band](int left, int right) {
      return Rect::FromEdges(left, band.top, right, band.bottom);
    };
    if (band.left >= band.right) {
      uncomposed.push_back({part(area.x, area.right()), base, origin});
      continue;
    }
    if (band.left > area.x) uncomposed.push_back({part(area.x, band.left), base, origin});
    if (band.right < area.right()) uncomposed.push_back({part(band.right, area.right()), base, origin});
    composed.push_back(part(band.left, band.right));
  }
}

void Composer::ComposePart(const Rect& part) {
  if (!area_covered_) {
    FillRows(pixels(), screen_.width, uncovered_.Intersection(part), SkPreMultiplyColor(kBlack));
  }
  BlendSteps(part);
}

// Cuts the area into bands of rows at the edges of the rectangles above the bottom step, and gives each the
// span from the leftmost to the rightmost of those that reach into it. Neighbours with the same span are one.
const std::vector<Composer::Band>& Composer::CutIntoBands(const Rect& area) {
  edges_.assign({area.y, area.bottom()});
  for (const Rect& rect : above_) {
    edges_.push_back(rect.y);
    edges_.push_back(rect.bottom());
  }
  std::sort(edges_.begin(), edges_.end());
  edges_.erase(std::unique(edges_.begin(), edges_.end()), edges_.end());

  bands_.clear();
  for (auto edge = edges_.begin(); edge + 1 != edges_.end(); ++edge) {
    Band band = {*edge, edge[1], area.right(), area.x};
    for (const Rect& rect : above_) {
      if (rect.y >= band.bottom || rect.bottom() <= band.top) continue;
      band.left = std::min(band.left, rect.x);
      band.right = std::max(band.right, rect.right());
    }
    if (band.left >= band.right) band.left = band.right = area.x;
    if (!bands_.empty() && bands_.back().left == band.left && bands_.back().right == band.right) {
      bands_.back().bottom = band.bottom;
    } else {
      bands_.push_back(band);
    }
  }
  return bands_;
}

// The pixels of the bottom step when it is an opaque layer over all of the area, which Skia would copy.
const SkBitmap* Composer::CopiedBase() const {
  if (steps_.empty()) return nullptr;
  const Step& base = steps_.back();
  if (base.area != area_ || base.placement.alpha != kOpaque || base.placement.rotation ||
      base.view->GetColorMatrix()) {
    return nullptr;
  }
  return base.layer->opaque_pixels();
}

void Composer::BlendSteps(const Rect& part) {
  plain_area_ = {};
  for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) {
    Step piece = *step;
    piece.area = step->area.Intersection(part);
    if (piece.area.empty() || Fill(piece) || FillBlended(piece) || BlendOverPlain(piece)) continue;
    WritePlainArea();
    Blend(canvas_, piece);
  }
  WritePlainArea();
}

void Composer::WritePlainArea() {
  FillRows(pixels(), screen_.width, plain_area_, plain_pixel_);
  plain_area_ = {};
}

// Walks from the top down and stops at the first opaque layer over the whole area, so the pages
// that lie under the present one cost nothing. Nor does a subtree that lies elsewhere.
void Composer::Collect(CView& view, const Placement& parent) {
  const auto placement = Place(view, parent);
  if (!placement || !placement->clip.Intersects(area_)) return;
  if (!placement->rotation && !view.GetSubtreeArea().Intersects(area_)) return;

  for (CView* child = view.GetLastChild(); child && !area_covered_; child = child->GetPrevSibling()) {
    Collect(*child, *placement);
  }
  CollectLayer(view, view.GetLayer(), *placement);
}

void Composer::CollectLayer(const CView& view, const CLayer& layer, const Placement& placement) {
  Rect area = placement.LayerArea(view, layer).Intersection(area_);
  for (const Rect& cover : covers_) area = Uncovered(area, cover);
  if (area.empty()) return;

  steps_.push_back({&view, &layer, placement, area});
  if (layer.opaque() && placement.alpha == kOpaque && !placement.rotation && !view.GetColorMatrix()) {
    covers_.push_back(area);
    uncovered_ = Uncovered(uncovered_, area);
    area_covered_ = uncovered_.empty();
  }
}

// Skia fills a plain opaque rectangle one pixel at a time; such a layer covers its area with one colour.
bool Composer::Fill(const Step& step) {
  const auto colour = step.layer->plain_colour();
  if (!colour || SkColorGetA(*colour) != kOpaque || step.placement.alpha != kOpaque ||
      step.placement.rotation || step.view->GetColorMatrix()) {
    return false;
  }
  WritePlainArea();
  plain_area_ = step.area.Intersection(screen_);
  plain_pixel_ = SkPreMultiplyColor(*colour);
  return true;
}

// A page that fades out lays its plain background over the plain one beneath, one pixel like the next.
// Blending a single pixel, as Skia would blend each of them, gives the colour to fill them all with. The
// frame is composed a strip at a time, and each strip would blend the same pixel again.
bool Composer::FillBlended(const Step& step) {
  if (!step.layer->plain_colour() || step.placement.rotation || step.view->GetColorMatrix() ||
      !plain_area_.Contains(step.area)) {
    return false;
  }
  const BlendedColour blend = {plain_pixel_, *step.layer->plain_colour(), step.placement.alpha};
  if (!last_blend_ || !last_blend_->IsFor(blend)) {
    last_blend_ = blend;
    last_blend_->result = BlendedPixel(step, plain_pixel_);
  }
  // Beside a smaller step the old colour stays.
  if (step.area != plain_area_) WritePlainArea();
  plain_area_ = step.area;
  plain_pixel_ = last_blend_->result;
  return true;
}

// A layer with pixels of its own laid over the one colour beneath takes one pass over the screen instead of
// two: the colour is blended in as the layer is written. It stays as it was beside the layer.
bool Composer::BlendOverPlain(const Step& step) {
  const SkBitmap* source = step.layer->pixels();
  if (!source || step.placement.alpha != kOpaque || step.placement.rotation || step.view->GetColorMatrix() ||
      plain_area_.empty() || !plain_area_.Contains(step.area)) {
    return false;
  }
  const Rect& plain = plain_area_;
  const Rect& over = step.area;
  const Rect beside[] = {
      Rect::FromEdges(plain.x, plain.y, plain.right(), over.y),
      Rect::FromEdges(plain.x, over.bottom(), plain.right(), plain.bottom()),
      Rect::FromEdges(plain.x, over.y, over.x, over.bottom()),
      Rect::FromEdges(over.right(), over.y, plain.right(), over.bottom()),
  };
  for (const Rect& part : beside) {
    if (!part.empty()) FillRows(pixels(), screen_.width, part, plain_pixel_);
  }
  plain_area_ = {};
  BlendRowsOver(pixels(), screen_.width, over, *source, step.view->GetBounds().origin(), plain_pixel_);
  return true;
}

uint32_t Composer::BlendedPixel(const Step& step, uint32_t under) {
  uint32_t blended = under;
  SkBitmap pixel;
  pixel.installPixels(SkImageInfo::MakeN32Premul(1, 1), &blended, sizeof blended);
  SkCanvas canvas(pixel);
  canvas.translate(SkIntToScalar(-step.area.x), SkIntToScalar(-step.area.y));
  Blend(canvas, step);
  return blended;
}

void Composer::Blend(SkCanvas& canvas, const Step& step) {
  const SkAutoCanvasRestore restore(&canvas, true);
  canvas.clipRect(ToSkRect(step.area));
  SkPaint paint;
  paint.setAlpha(step.placement.alpha);
  if (const auto& matrix = step.view->GetColorMatrix()) {
    paint.setColorFilter(SkColorFilter::MakeMatrixFilterRowMajor255(matrix->data()));
  }
  if (step.placement.rotation) return BlendRotated(canvas, step, paint);
  step.layer->Draw(canvas, step.view->GetBounds().origin(), paint);
}

// Skia's sampling of a turned bitmap depends a little on the clip. Turning the whole layer aside
// first gives the same pixels whichever part of it is composed, and so leaves no seams.
void Composer::BlendRotated(SkCanvas& canvas, const Step& step, const SkPaint& paint) {
  const Rect box = step.placement.LayerArea(*step.view, *step.layer);
  SkBitmap turned;
  if (!turned.tryAllocN32Pixels(box.width, box.height)) return;
  turned.eraseColor(kTransparent);

  SkCanvas aside(turned);
  aside.translate(SkIntToScalar(-box.x), SkIntToScalar(-box.y));
  aside.concat(*step.placement.rotation);
  SkPaint smooth;
  smooth.setAntiAlias(true);
  smooth.setFilterQuality(kLow_SkFilterQuality);
  step.layer->Draw(aside, step.view->GetBounds().origin(), smooth);

  canvas.drawBitmap(turned, SkIntToScalar(box.x), SkIntToScalar(box.y), &paint);
}

}  // namespace ui
