// How a view looks, and the painting of its layer.
#include "SkCanvas.h"
#include "ui/core/compositor.h"
#include "ui/core/skia_geometry.h"
#include "ui/core/view.h"
#include "ui/images/image_cache.h"

namespace ui {
namespace {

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
void CView::SetRotation(int degrees) { SetComposed(rotation_, degrees); }
void CView::SetRotationPivot(Point pivot) { SetComposed(pivot_, pivot); }
void CView::SetColorMatrix(const std::optional<ColourMatrix>& matrix) { SetComposed(colour_matrix_, matrix); }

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
  if (!visible_ || !GetBounds().Intersects(screen)) return ReleaseLayers();

  if (std::exchange(changed_, false)) Repaint();
  for (Ref<CView> child(first_child_); child; child = Ref<CView>(child->next_sibling_)) child->Render(screen);
}

void CView::Repaint() {
  const Rect ink = layer_.ink();
  const std::optional<Colour> plain = layer_.plain_colour();
  const Rect drawn = GetCompositor().AreaOfLayer(*this);
  layer_.BeginPaint({size_, background_, scale_, keep_layer_content_});
  if (image_shown_ && image_) {
    const bool covers = image_->isOpaque() && image_->readyToDraw() && !image_->empty();
    if (!(covers && layer_.ShowOpaquePicture(*image_)))
      DrawStretched(covers ? layer_.OpaqueCanvas() : layer_.canvas(), *image_, size_);
  }
  if (listener_) listener_->Paint(layer_);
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
  for (CView& child : Children()) {
    child.ReleaseLayers();
    child.needs_visit_ = true;  // For when this view is back in sight.
  }
}

}  // namespace ui
