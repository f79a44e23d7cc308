// How a view looks, and the painting of its layer.
#include "SkCanvas.h"
#include "ui/core/compositor.h"
#include "ui/core/skia_geometry.h"
#include "ui/core/view.h"
#include "ui/images/image_cache.h"

namespace ui {
namespace {

// In pixels: a row across the whole screen.
constexpr int64_t kLargestInkHost = 1024 * 64;

void DrawStretched(SkCanvas& canvas, const SkBitmap& image, Size size) {
  SkPaint paint;
  paint.setFilterQuality(kLow_SkFilterQuality);
  canvas.drawBitmapRect(image, ToSkRect(Rect::At({}, size)), &paint);
}

}  // namespace

void CView::SetVisible(bool visible) {
  const Ref<CView> self(this);
  SetComposed(visible_, visible);
  SetNeedsRender();
  RunLayout();
  if (parent_) parent_->NotifyContentChanged();
}

bool CView::IsShown() const { return visible_ && !removed_ && (!parent_ || parent_->IsShown()); }

void CView::SetAlpha(uint8_t alpha) { SetComposed(alpha_, alpha); }
void CView::SetClipChildren(bool clip) { SetComposed(clip_children_, clip); }

// A turned layer is resampled as a whole, and a colour matrix recolours only the view's own layer, so a host
// that is given either hands its children their layers back.
void CView::SetRotation(int degrees) {
  if (hosts_children_ && rotation_ != degrees) SetNeedsRender();
  SetComposed(rotation_, degrees);
}

void CView::SetRotationPivot(Point pivot) { SetComposed(pivot_, pivot); }

void CView::SetColorMatrix(const std::optional<ColourMatrix>& matrix) {
  if (hosts_children_ && colour_matrix_ != matrix) SetNeedsRender();
  SetComposed(colour_matrix_, matrix);
}

void CView::SetBackgroundColor(Colour colour) { SetPainted(background_, colour); }
void CView::SetForegroundColor(Colour colour) { SetPainted(foreground_, colour); }
void CView::SetDrawShadow(bool draw) { SetPainted(draw_shadow_, draw); }
void CView::SetDrawFill(bool draw) { SetPainted(draw_fill_, draw); }
void CView::SetDrawBorder(bool draw) { SetPainted(draw_border_, draw); }
void CView::SetImageShown(bool shown) { SetPainted(image_shown_, shown); }
void CView::SetScale(float scale) { SetPainted(scale_, scale); }

void CView::SetImageById(const EFI_GUID& name, uint16_t id) {
  SetPainted(image_, LoadImageByReference(name, id));
}

void CView::SetImageFromMemory(std::span<const uint8_t> pixels, const EFI_GUID& key) {
  image_ = DecodeImageFromMemory(pixels, size_, key);
  SetNeedsRender();  // The same bitmap may hold new pixels.
}

void CView::SetNeedsRender() {
  FireChangeCallbacks(kChangePaint);
  changed_ = true;
  RequestVisit();
  if (ink_host_) ink_host_->SetNeedsRender();
}

void CView::InvalidateBounds() const { GetCompositor().InvalidateViewBounds(*this); }

const Rect& CView::GetSubtreeArea() const {
  // Far larger than any screen, and far from an overflow.
  constexpr int kReach = 1 << 28;
  constexpr Rect kEverywhere = {-kReach, -kReach, 2 * kReach, 2 * kReach};
  if (subtree_area_) return *subtree_area_;
  Rect area = rotation_ ? kEverywhere : layer_.ink().Moved(absolute_);
  // A hidden child's area is known too, since its descendants keep theirs.
  for (const CView& child : Children()) {
    const Rect& inner = child.GetSubtreeArea();
    if (child.visible_) area = area.Union(inner);
  }
  if (clip_children_ && !rotation_) area = area.Intersection(GetBounds());
  return *(subtree_area_ = area);
}

// An ancestor that has forgotten its area has no descendant that still knows one.
void CView::ForgetSubtreeArea() {
  for (CView* view = this; view && view->subtree_area_; view = view->parent_) view->subtree_area_.reset();
}

void CView::RequestVisit() {
  for (CView* view = this; view; view = view->parent_) view->needs_visit_ = true;
}

// Each flag is cleared before the work that it asks for, so a request made meanwhile survives.
void CView::Render(const Rect& screen) {
  if (!std::exchange(needs_visit_, false) || removed_) return;
  if (ink_host_) {
    // Its host paints it, and has let the layers of its children go while it is hidden.
    if (!visible_) return;
  } else {
    if (!visible_ || !GetBounds().Intersects(screen)) return ReleaseLayers();
    if (std::exchange(changed_, false)) Repaint();
  }
  for (Ref<CView> child(first_child_); child; child = Ref<CView>(child->next_sibling_)) child->Render(screen);
}

void CView::Repaint() {
  const Rect ink = layer_.ink();
  const std::optional<Colour> plain = layer_.plain_colour();
  const Rect drawn = GetCompositor().AreaOfLayer(*this);
  // Which children the layer takes is decided anew.
  if (std::exchange(hosts_children_, false)) {
    for (CView& child : Children()) child.Unfold();
  }
  layer_.BeginPaint({size_, background_, scale_, keep_layer_content_});
  if (image_shown_ && image_ && RestorePixels(*image_)) {
    const bool covers = image_->isOpaque() && image_->readyToDraw() && !image_->empty();
    if (!(covers && layer_.ShowOpaquePicture(*image_)))
      DrawStretched(covers ? layer_.OpaqueCanvas() : layer_.canvas(), *image_, size_);
  }
  if (listener_) listener_->Paint(layer_);
  DrawChildrenIntoLayer();
  layer_.EndPaint();
  if (layer_.ink() != ink) ForgetSubtreeArea();
  // Painted again in the same colour, a plain layer shows what it showed: a view that is shown or enabled
  // anew repaints its background so.
  if (plain && layer_.plain_colour() == plain && layer_.ink() == ink) return;
  GetCompositor().InvalidateArea(drawn);
  GetCompositor().InvalidateLayer(*this);
}

void CView::ReleaseLayers() {
  if (!layer_.ink().empty()) ForgetSubtreeArea();
  layer_.Release();
  changed_ = true;
  ink_host_ = nullptr;
  hosts_children_ = false;
  for (CView& child : Children()) {
    child.ReleaseLayers();
    child.needs_visit_ = true;  // For when this view is back in sight.
  }
}

// The views drawn first below this one, and whose painted views lie inside the ink that this view painted
// itself, are drawn into its layer, up to the first one that needs a layer of its own: composing one layer
// costs less than composing several. That one and all drawn after it keep their layers, since they lie over
// the host's.
void CView::DrawChildrenIntoLayer() {
  if (!first_child_ || !MayHostInk() || !layer_.HoldsOwnPixels()) return;
  const Rect room = layer_.SealInk().Moved(absolute_);
  SkCanvas& canvas = layer_.canvas();
  for (Ref<CView> child(first_child_); child; child = Ref<CView>(child->next_sibling_)) {
    if (!child->DrawInto(*this, canvas, room)) break;
  }
  hosts_children_ = HasChildDrawnInto(*this);
}

bool CView::HasChildDrawnInto(const CView& host) const {
  for (const CView& child : Children()) {
    if (child.ink_host_ == &host) return true;
  }
  return false;
}

// Every property that its own layer would be composed with must leave that layer's pixels as they are. A
// hidden view draws nothing, however it looks.
bool CView::IsDrawableIntoAncestor() const {
  if (!visible_) return true;
  if (listener_ && !listener_->MayPaintIntoAncestor()) return false;
  return !origin_ && alpha_ == kOpaque && !rotation_ && !colour_matrix_ && scale_ == 1 &&
         !keep_layer_content_ && SkColorGetA(background_) == 0 && !(image_shown_ && image_);
}

// Paints as its own layer would hold it, clipped to the view, and clips the children where it clips them. A
// view that paints must lie inside the host's ink; a plain one takes part only through what it holds. False
// at the first view that keeps its layer.
bool CView::DrawInto(CView& host, SkCanvas& canvas, const Rect& room) {
  const bool paints = visible_ && listener_;
  if (!IsDrawableIntoAncestor() || (paints && !GetBounds().empty() && !room.Contains(GetBounds()))) {
    return false;
  }
  ink_host_ = &host;
  changed_ = hosts_children_ = false;
  if (!layer_.ink().empty()) ForgetSubtreeArea();
  layer_.Release();
  if (!visible_) {
    for (CView& child : Children()) child.ReleaseLayers();
    return true;
  }

  const Rect bounds = GetBounds().Moved(Point{} - host.absolute_);
  const SkAutoCanvasRestore restore(&canvas, true);
  if (paints) {
    const SkAutoCanvasRestore own(&canvas, true);
    canvas.clipRect(ToSkRect(bounds));
    canvas.translate(SkIntToScalar(bounds.x), SkIntToScalar(bounds.y));
    listener_->Paint(host.layer_);
  }
  if (clip_children_) canvas.clipRect(ToSkRect(bounds));
  bool drawn = true;
  for (Ref<CView> child(first_child_); drawn && child; child = Ref<CView>(child->next_sibling_)) {
    drawn = child->DrawInto(host, canvas, room);
  }
  if (!paints && !HasChildDrawnInto(host)) ink_host_ = nullptr;
  return drawn;
}

void CView::Unfold() {
  if (!std::exchange(ink_host_, nullptr)) return;  // Nor is anything below it.
  changed_ = needs_visit_ = true;
  for (CView& child : Children()) child.Unfold();
}

// Every change below a host repaints it, so a host must be cheap to repaint: a row, not a page.
bool CView::MayHostInk() const {
  return !rotation_ && !colour_matrix_ && int64_t{size_.width} * size_.height <= kLargestInkHost;
}

CView* CView::HostOfInkBelow() {
  for (CView* view = this; view; view = view->parent_) {
    if (view->ink_host_) return view->ink_host_;
    if (view->hosts_children_ || (view->layer_.HoldsDrawnPixels() && view->MayHostInk())) return view;
    if (view->listener_ || !view->IsDrawableIntoAncestor()) return nullptr;
  }
  return nullptr;
}

void CView::RepaintHostOfInkBelow() {
  CView* host = HostOfInkBelow();
  if (host && !host->removed_) host->SetNeedsRender();
}

// The ink that a host holds of the view moves or changes with it, and a view that could be drawn into a host
// may have become one: the host decides again. A view that paints is looked at alone, not a plain one, so
// that a plain view that slides what it holds costs no host a repaint in every frame.
void CView::AfterPlacementChange() {
  if (ink_host_) return ink_host_->SetNeedsRender();
  if (parent_ && listener_ && listener_->MayPaintIntoAncestor() && IsDrawableIntoAncestor()) {
    parent_->RepaintHostOfInkBelow();
  }
}

}  // namespace ui
