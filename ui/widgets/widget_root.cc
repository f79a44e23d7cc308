#include "ui/widgets/widget_root.h"

#include <array>

#include "SkBlurMaskFilter.h"
#include "SkCanvas.h"

namespace ui {
namespace {

constexpr float kShadowRadius = 1;
constexpr float kOutlineWidth = 1;

void DrawFrameShape(SkCanvas& canvas, const SkRect& rect, int radius, const SkPaint& paint) {
  if (radius > 0) {
    canvas.drawRoundRect(rect, radius, radius, paint);
  } else {
    canvas.drawRect(rect, paint);
  }
}

SkPaint SmoothPaint(Colour colour) {
  SkPaint paint;
  paint.setAntiAlias(true);
  paint.setColor(colour);
  return paint;
}

void DrawShadowShape(SkCanvas& canvas, const SkRect& frame, int radius) {
  SkPaint paint = SmoothPaint(kBlack);
  paint.setMaskFilter(
      SkBlurMaskFilter::Make(kOuter_SkBlurStyle, SkBlurMaskFilter::ConvertRadiusToSigma(kShadowRadius)));
  DrawFrameShape(canvas, frame, radius, paint);
}

// The blur is most of what a move of the focus costs, and the rows of a page share a few sizes. So the
// shadows of the last few sizes are kept, each as a whole layer's pixels.
class KeptShadows {
 public:
  // Null where there is no memory for it.
  const SkBitmap* Find(Size size, const SkRect& frame, int radius) {
    for (const Shadow& shadow : shadows_) {
      if (shadow.size == size && shadow.radius == radius && !shadow.pixels.isNull()) return &shadow.pixels;
    }
    Shadow& shadow = shadows_[next_];
    next_ = (next_ + 1) % shadows_.size();
    shadow = {size, radius, {}};
    if (!shadow.pixels.tryAllocN32Pixels(size.width, size.height)) return nullptr;
    shadow.pixels.eraseColor(kTransparent);
    SkCanvas canvas(shadow.pixels);
    DrawShadowShape(canvas, frame, radius);
    return &shadow.pixels;
  }

 private:
  static constexpr size_t kSizesKept = 4;
  struct Shadow {
    Size size;
    int radius = 0;
    SkBitmap pixels;
  };

  std::array<Shadow, kSizesKept> shadows_;
  size_t next_ = 0;
};

// A dialog's frame is blurred once as it opens; keeping it would cost more than it saves.
constexpr int64_t kLargestKeptShadow = 256 * 1024;

// Copied into a layer that starts out clear, a kept shadow gives the very pixels that drawing it would.
void DrawShadow(CLayer& layer, Size size, const SkRect& frame, int radius) {
  static auto& kept = *new KeptShadows;
  const SkBitmap* shadow = layer.StartsClear() && int64_t{size.width} * size.height <= kLargestKeptShadow
                               ? kept.Find(size, frame, radius)
                               : nullptr;
  if (!shadow || !layer.canvas().writePixels(*shadow, 0, 0)) DrawShadowShape(layer.canvas(), frame, radius);
}

}  // namespace

CWidgetRoot::CWidgetRoot(CView& parent)
    : CUiObject(parent), label_view_(GetView().AddChild()), fling_scroller_(GetView(), Axes::kBoth) {
  label_view_.SetClipChildren(true);
  drag_tracker_.settings.target = &GetView();
  resize_tracker_.settings.target = &GetView();
  fling_scroller_.settings().target = &GetView();
}

void CWidgetRoot::Paint(CLayer& layer) {
  const CView& view = GetView();
  const SkRect frame = SkRect::MakeIWH(view.GetWidth(), view.GetHeight()).makeInset(kFrameInset, kFrameInset);
  if (frame.isEmpty()) return;

  if (view.GetDrawShadow()) DrawShadow(layer, view.GetSize(), frame, corner_radius_);
  if (view.GetDrawBorder() && outline_colour_) {
    SkPaint paint = SmoothPaint(outline_colour_);
    paint.setStyle(SkPaint::kStroke_Style);
    paint.setStrokeWidth(kOutlineWidth);
    // A stroke centred on the edge between two pixels would smear over both.
    DrawFrameShape(layer.canvas(), frame.makeOutset(kOutlineWidth / 2, kOutlineWidth / 2), corner_radius_,
                   paint);
  }
  if (view.GetDrawFill() && interior_colour_) {
    DrawFrameShape(layer.canvas(), frame, corner_radius_, SmoothPaint(interior_colour_));
  }
}

void CWidgetRoot::OnPointerDown(const PointerEvent& event) {
  switch (grip_) {
    case Grip::kDrag:
      being_dragged_ = true;
      GetView().BringToFront();
      return drag_tracker_.OnPointerDown();
    case Grip::kResize:
      return resize_tracker_.OnPointerDown();
    case Grip::kFling:
      return fling_scroller_.OnPointerDown();
    case Grip::kNone:
      return CUiObject::OnPointerDown(event);
  }
}

void CWidgetRoot::OnPointerUp(const PointerEvent& event) {
  switch (grip_) {
    case Grip::kResize:
      return resize_tracker_.OnPointerUp();
    case Grip::kFling:
      return fling_scroller_.Fling();
    case Grip::kDrag:
      being_dragged_ = false;
      drag_tracker_.OnPointerUp();
      [[fallthrough]];  // The container settles what was dropped.
    case Grip::kNone:
      return CUiObject::OnPointerUp(event);
  }
}

void CWidgetRoot::ShowFrame(bool shown) {
  GetView().SetDrawBorder(shown);
  GetView().SetDrawFill(shown);
  GetView().SetDrawShadow(shown);
}

void CWidgetRoot::SetFrameColours(Colour outline, Colour interior) {
  const auto change = [this](Colour& shown, Colour wanted) {
    if (!wanted || wanted == shown) return;
    shown = wanted;
    GetView().SetNeedsRender();
  };
  change(outline_colour_, outline);
  change(interior_colour_, interior);
}

void CWidgetRoot::FitAlong(Axis axis) {
  int length = Along(axis, GetView().GetSize()) - 2 * Along(axis, label_inset_);
  // A view that follows its content would grow without end after a label view that sticks out of it.
  if (GetView().GetAutoSize() || IsAutomaticAlong(axis, GetView())) {
    length -= Along(axis, label_view_.GetPosition());
  }
  ResizeAlong(axis, label_view_, length);
  for (const auto& [view, fit] : stretched_) {
    if (fit == Fit::kAlways || !IsAutomaticAlong(axis, *view)) ResizeAlong(axis, *view, length);
  }
}

}  // namespace ui
