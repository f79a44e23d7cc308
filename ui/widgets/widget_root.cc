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

// What a frame is made of; a colour of 0 leaves its part out.
struct FrameLook {
  Size size;
  int radius = 0;
  bool shadow = false;
  Colour outline = kTransparent;
  Colour interior = kTransparent;

  bool operator==(const FrameLook&) const = default;
};

// `frame` lies inside the size of the look, where the outline runs.
void DrawFrameParts(SkCanvas& canvas, const FrameLook& look, const SkRect& frame) {
  if (look.shadow) DrawShadowShape(canvas, frame, look.radius);
  if (look.outline) {
    SkPaint paint = SmoothPaint(look.outline);
    paint.setStyle(SkPaint::kStroke_Style);
    paint.setStrokeWidth(kOutlineWidth);
    // A stroke centred on the edge between two pixels would smear over both.
    DrawFrameShape(canvas, frame.makeOutset(kOutlineWidth / 2, kOutlineWidth / 2), look.radius, paint);
  }
  if (look.interior) DrawFrameShape(canvas, frame, look.radius, SmoothPaint(look.interior));
}

// The blurred shadow is most of what a move of the focus costs, and the rest of the frame follows it; the
// rows of a page share a few sizes and looks. So the frames of the last few looks are kept, each as a
// whole layer's pixels.
class KeptFrames {
 public:
  // Null where there is no memory for it.
  const SkBitmap* Find(const FrameLook& look, const SkRect& frame) {
    for (const Kept& kept : kept_) {
      if (kept.look == look && !kept.pixels.isNull()) return &kept.pixels;
    }
    Kept& kept = kept_[next_];
    next_ = (next_ + 1) % kept_.size();
    kept = {look, {}};
    if (!kept.pixels.tryAllocN32Pixels(look.size.width, look.size.height)) return nullptr;
    kept.pixels.eraseColor(kTransparent);
    SkCanvas canvas(kept.pixels);
    DrawFrameParts(canvas, look, frame);
    return &kept.pixels;
  }

 private:
  // A focused and an unfocused look of a few sizes.
  static constexpr size_t kLooksKept = 8;
  struct Kept {
    FrameLook look;
    SkBitmap pixels;
  };

  std::array<Kept, kLooksKept> kept_;
  size_t next_ = 0;
};

// A dialog's frame is blurred once as it opens; keeping it would cost more than it saves.
constexpr int64_t kLargestKeptFrame = 256 * 1024;

// Copied into a layer that starts out clear, a kept frame gives the very pixels that drawing it would. A
// frame without a shadow is cheap to draw, and not worth the memory.
void DrawFrame(CLayer& layer, const FrameLook& look, const SkRect& frame) {
  static auto& kept = *new KeptFrames;
  const bool keep =
      look.shadow && layer.StartsClear() && int64_t{look.size.width} * look.size.height <= kLargestKeptFrame;
  const SkBitmap* pixels = keep ? kept.Find(look, frame) : nullptr;
  if (!pixels || !layer.canvas().writePixels(*pixels, 0, 0)) DrawFrameParts(layer.canvas(), look, frame);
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

  const FrameLook look{
      .size = view.GetSize(),
      .radius = corner_radius_,
      .shadow = view.GetDrawShadow(),
      .outline = view.GetDrawBorder() ? outline_colour_ : kTransparent,
      .interior = view.GetDrawFill() ? interior_colour_ : kTransparent,
  };
  if (look.shadow || look.outline || look.interior) DrawFrame(layer, look, frame);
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
