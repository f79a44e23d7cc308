/*
 * Draws on a bitmap through Skia, but puts off erasing its old pixels until the first access. The
 * area still to be erased is kept in unclear_, and the overrides have FinishClearing erase it
 * before they hand over to Skia. A plain round rectangle that comes first takes a shorter way:
 * ClearAndFill erases only around its wholly covered pixels and stores the colour straight into
 * those, then Skia draws the remaining edge with them clipped out. Storing instead of blending is
 * right only while nothing has been drawn, so this way is open only until unclear_ is emptied.
 */
#include "ui/core/layer_canvas.h"

#include <cstring>
#include <span>

#include "SkColorPriv.h"
#include "SkRRect.h"

namespace ui {
namespace {

// Skia erases one pixel at a time; clear pixels are all zero bytes.
void Clear(SkBitmap& bitmap, const Rect& area) {
  // An empty area may have a negative size or lie outside the bitmap, so it is dropped before its
  // address is taken.
  if (area.empty()) return;
  const size_t row_bytes = bitmap.rowBytes();
  auto* first = static_cast<uint8_t*>(bitmap.getAddr(area.x, area.y));
  const size_t width_bytes = static_cast<size_t>(area.width) * sizeof(uint32_t);
  // Rows that fill the whole stride follow each other without a gap, so one call erases them all:
  // 100 pixels in rows of 400 bytes do, 90 pixels do not.
  if (width_bytes == row_bytes) {
    std::memset(first, 0, row_bytes * area.height);
    return;
  }
  for (int y = 0; y < area.height; ++y) std::memset(first + y * row_bytes, 0, width_bytes);
}

// Written as a plain loop, so that the compiler can store several pixels at a time.
[[gnu::optimize("tree-vectorize", "vect-cost-model=dynamic")]] void Fill(std::span<uint32_t> pixels,
                                                                         uint32_t value) {
  for (uint32_t& pixel : pixels) pixel = value;
}

// The pixels that a round rectangle covers wholly make a cross: a wide bar between the corners' heights and a
// tall one between their widths.
struct Cross {
  SkIRect wide;
  SkIRect tall;
};

Cross WhollyCovered(const SkRRect& shape, SkIPoint offset) {
  // The largest radius in each direction stands for all four corners. With unequal corners the
  // bars may be smaller than they could be, but they never reach into a curve.
  SkVector corner = {0, 0};
  for (const auto which : {SkRRect::kUpperLeft_Corner, SkRRect::kUpperRight_Corner,
                           SkRRect::kLowerRight_Corner, SkRRect::kLowerLeft_Corner}) {
    corner.fX = std::max(corner.fX, shape.radii(which).x());
    corner.fY = std::max(corner.fY, shape.radii(which).y());
  }
  const SkRect& box = shape.rect();
  const auto inside = [offset](SkScalar left, SkScalar top, SkScalar right, SkScalar bottom) {
    // Left and top round up, right and bottom round down, so partly covered pixels stay out. A box
    // from 0.5 to 20.5 across and 0 to 10 down, with radii of 3, gives a wide bar of 1 to 20 by 3
    // to 7 and a tall one of 4 to 17 by 0 to 10.
    SkIRect pixels = SkIRect::MakeLTRB(SkScalarCeilToInt(left), SkScalarCeilToInt(top),
                                       SkScalarFloorToInt(right), SkScalarFloorToInt(bottom));
    // In a circle 10 pixels across, both bars shrink to nothing. They become the empty rectangle,
    // which joins and row tests then ignore.
    if (pixels.isEmpty()) return SkIRect::MakeEmpty();
    pixels.offset(offset);
    return pixels;
  };
  return {inside(box.left(), box.top() + corner.y(), box.right(), box.bottom() - corner.y()),
          inside(box.left() + corner.x(), box.top(), box.right() - corner.x(), box.bottom())};
}

// What Skia's blitter of a plain colour puts on a clear pixel that a shape covers wholly. It premultiplies in
// a way of its own, which may be a step below the rounded product.
SkPMColor BlittedColour(SkColor colour) {
  const unsigned alpha = SkColorGetA(colour);
  // Alpha 128 gives a scale of 129, so a channel of 1 becomes 129 >> 8 = 0, where rounding would
  // give 1. Alpha 255 gives 256, which leaves the channels as they are. A colour unlike Skia's
  // would show as a seam between the bars and the edge.
  const unsigned scale = SkAlpha255To256(alpha);
  return SkPackARGB32(alpha, SkAlphaMul(SkColorGetR(colour), scale), SkAlphaMul(SkColorGetG(colour), scale),
                      SkAlphaMul(SkColorGetB(colour), scale));
}

}  // namespace

CLayerCanvas::CLayerCanvas(const SkBitmap& bitmap, const Rect& unclear)
    : SkCanvas(bitmap), bitmap_(bitmap), unclear_(unclear) {
  bitmap_.lockPixels();  // A copy of a bitmap does not know their address yet.
}

// The pending area is emptied as it is taken, so later calls erase nothing and cannot wipe out
// what has been drawn since.
void CLayerCanvas::FinishClearing() const { Clear(bitmap_, std::exchange(unclear_, Rect{})); }

// Source-over on a clear pixel leaves just the premultiplied colour, so a paint without effects
// can be stored instead of blended. A null xfermode counts as source-over. The translation must be
// whole, because a shift by 0.5 would make the shape cover other pixels than those WhollyCovered
// finds.
bool CLayerCanvas::FillsPlainly(const SkPaint& paint) const {
  SkXfermode::Mode mode = SkXfermode::kSrcOver_Mode;
  const SkMatrix& matrix = getTotalMatrix();
  // Without smoothing, Skia places the edges differently under a clip.
  return paint.isAntiAlias() && paint.getStyle() == SkPaint::kFill_Style && !paint.getShader() &&
         !paint.getMaskFilter() && !paint.getColorFilter() && !paint.getImageFilter() && !paint.getLooper() &&
         !paint.getPathEffect() && !paint.isDither() && SkXfermode::AsMode(paint.getXfermode(), &mode) &&
         mode == SkXfermode::kSrcOver_Mode && isClipRect() && matrix.getType() <= SkMatrix::kTranslate_Mask &&
         matrix.getTranslateX() == SkScalarFloorToScalar(matrix.getTranslateX()) &&
         matrix.getTranslateY() == SkScalarFloorToScalar(matrix.getTranslateY());
}

void CLayerCanvas::onDrawRRect(const SkRRect& shape, const SkPaint& paint) {
  SkIRect clip;
  // With unclear_ empty there may be drawing below already, which a stored colour would replace
  // instead of blending with.
  if (unclear_.empty() || !FillsPlainly(paint) || !getClipDeviceBounds(&clip)) {
    FinishClearing();
    return SkCanvas::onDrawRRect(shape, paint);
  }
  const SkMatrix matrix = getTotalMatrix();
  const SkIPoint offset = {SkScalarFloorToInt(matrix.getTranslateX()),
                           SkScalarFloorToInt(matrix.getTranslateY())};
  const Cross cross = WhollyCovered(shape, offset);
  // Skia takes other ways for a shape that the clip cuts.
  if (!clip.contains(shape.getBounds().roundOut().makeOffset(offset.x(), offset.y())) ||
      (cross.wide.isEmpty() && cross.tall.isEmpty())) {
    // The clip lies within the bitmap, so a shape that gets past this test also keeps the direct
    // writes of ClearAndFill inside it.
    FinishClearing();
    return SkCanvas::onDrawRRect(shape, paint);
  }

  // This must come before Skia draws, which blends the smoothed edge with whatever the pixels
  // hold.
  ClearAndFill(cross.wide, cross.tall, BlittedColour(paint.getColor()));
  const SkAutoCanvasRestore restore(this, true);
  // The bars are in device pixels, while clipRect applies the current matrix to its argument.
  resetMatrix();
  for (const SkIRect& bar : {cross.wide, cross.tall}) {
    // Without this cut a translucent colour would be blended onto the bars a second time: alpha
    // 128 would end up near 192.
    if (!bar.isEmpty()) clipRect(SkRect::Make(bar), SkRegion::kDifference_Op);
  }
  setMatrix(matrix);
  SkCanvas::onDrawRRect(shape, paint);
}

// Row by row: the wide bar holds the tall one in its rows, and the tall bar the wide one in its columns.
void CLayerCanvas::ClearAndFill(const SkIRect& wide, const SkIRect& tall, SkPMColor colour) {
  const Rect unclear = std::exchange(unclear_, Rect{});
  // The bars may reach beyond the unclear area, where pixels are clear already but must still be
  // filled.
  SkIRect rows = SkIRect::MakeXYWH(unclear.x, unclear.y, unclear.width, unclear.height);
  rows.join(wide);
  rows.join(tall);
  for (int y = rows.top(); y < rows.bottom(); ++y) {
    const auto holds = [y](const SkIRect& bar) { return bar.top() <= y && y < bar.bottom(); };
    // For an unclear area of 100 by 20 and a shape from 10 to 90 across with radii of 5, row 8
    // meets the wide bar: 0 to 10 is cleared, 10 to 90 filled, 90 to 100 cleared. Row 2 meets only
    // the tall one, filled from 15 to 85, and its corner pixels are cleared for Skia to blend on.
    const SkIRect* bar = holds(wide) ? &wide : holds(tall) ? &tall : nullptr;
    // Without a bar both edges lie at the right end, so the first Clear takes the whole row and
    // the second gets an empty area.
    const int left = bar ? bar->left() : unclear.right();
    const int right = bar ? bar->right() : unclear.right();
    const Rect row = unclear.Intersection({unclear.x, y, unclear.width, 1});
    Clear(bitmap_, row.Intersection(Rect::FromEdges(row.x, y, left, y + 1)));
    Clear(bitmap_, row.Intersection(Rect::FromEdges(right, y, row.right(), y + 1)));
    if (bar) Fill({bitmap_.getAddr32(left, y), static_cast<size_t>(right - left)}, colour);
  }
}

SkISize CLayerCanvas::getBaseLayerSize() const {
  FinishClearing();
  return SkCanvas::getBaseLayerSize();
}

bool CLayerCanvas::onPeekPixels(SkPixmap* pixels) {
  // The caller gets the address of the pixels and can read them later without passing through this
  // class.
  FinishClearing();
  return SkCanvas::onPeekPixels(pixels);
}

bool CLayerCanvas::onAccessTopLayerPixels(SkPixmap* pixels) {
  // The caller may write through this address, and an erasure after that would destroy its work.
  FinishClearing();
  return SkCanvas::onAccessTopLayerPixels(pixels);
}

SkCanvas::SaveLayerStrategy CLayerCanvas::getSaveLayerStrategy(const SaveLayerRec& layer) {
  // Skia calls this from saveLayer. Drawing then goes to another bitmap, so unclear_ has to be
  // empty by then: the short way for round rectangles would write to the base bitmap instead.
  FinishClearing();
  return SkCanvas::getSaveLayerStrategy(layer);
}

void CLayerCanvas::onDrawAnnotation(const SkRect& area, const char key[], SkData* value) {
  FinishClearing();
  SkCanvas::onDrawAnnotation(area, key, value);
}

void CLayerCanvas::onDrawDRRect(const SkRRect& outer, const SkRRect& inner, const SkPaint& paint) {
  // The hole in the middle has to show clear pixels, so the whole area is erased rather than the
  // part around the outer shape.
  FinishClearing();
  SkCanvas::onDrawDRRect(outer, inner, paint);
}

void CLayerCanvas::onDrawText(const void* text, size_t bytes, SkScalar x, SkScalar y, const SkPaint& paint) {
  // Glyphs touch few pixels and blend at their edges, so old content would show between and
  // through them.
  FinishClearing();
  SkCanvas::onDrawText(text, bytes, x, y, paint);
}

void CLayerCanvas::onDrawPosText(const void* text, size_t bytes, const SkPoint positions[],
                                 const SkPaint& paint) {
  FinishClearing();
  SkCanvas::onDrawPosText(text, bytes, positions, paint);
}

void CLayerCanvas::onDrawPosTextH(const void* text, size_t bytes, const SkScalar xs[], SkScalar y,
                                  const SkPaint& paint) {
  FinishClearing();
  SkCanvas::onDrawPosTextH(text, bytes, xs, y, paint);
}

void CLayerCanvas::onDrawTextOnPath(const void* text, size_t bytes, const SkPath& path,
                                    const SkMatrix* matrix, const SkPaint& paint) {
  FinishClearing();
  SkCanvas::onDrawTextOnPath(text, bytes, path, matrix, paint);
}

void CLayerCanvas::onDrawTextBlob(const SkTextBlob* blob, SkScalar x, SkScalar y, const SkPaint& paint) {
  FinishClearing();
  SkCanvas::onDrawTextBlob(blob, x, y, paint);
}

void CLayerCanvas::onDrawPatch(const SkPoint cubics[12], const SkColor colours[4], const SkPoint texture[4],
                               SkXfermode* mode, const SkPaint& paint) {
  FinishClearing();
  SkCanvas::onDrawPatch(cubics, colours, texture, mode, paint);
}

void CLayerCanvas::onDrawDrawable(SkDrawable* drawable, const SkMatrix* matrix) {
  FinishClearing();
  SkCanvas::onDrawDrawable(drawable, matrix);
}

void CLayerCanvas::onDrawPaint(const SkPaint& paint) {
  FinishClearing();
  SkCanvas::onDrawPaint(paint);
}

void CLayerCanvas::onDrawRect(const SkRect& rect, const SkPaint& paint) {
  // Plain rectangles do not take the short way of onDrawRRect: everything is erased first, even
  // what they will cover.
  FinishClearing();
  SkCanvas::onDrawRect(rect, paint);
}

void CLayerCanvas::onDrawOval(const SkRect& oval, const SkPaint& paint) {
  FinishClearing();
  SkCanvas::onDrawOval(oval, paint);
}

void CLayerCanvas::onDrawPoints(PointMode mode, size_t count, const SkPoint points[], const SkPaint& paint) {
  FinishClearing();
  SkCanvas::onDrawPoints(mode, count, points, paint);
}

void CLayerCanvas::onDrawVertices(VertexMode mode, int count, const SkPoint vertices[],
                                  const SkPoint texture[], const SkColor colours[], SkXfermode* xfer,
                                  const uint16_t indices[], int index_count, const SkPaint& paint) {
  FinishClearing();
  SkCanvas::onDrawVertices(mode, count, vertices, texture, colours, xfer, indices, index_count, paint);
}

void CLayerCanvas::onDrawAtlas(const SkImage* atlas, const SkRSXform transforms[], const SkRect sources[],
                               const SkColor colours[], int count, SkXfermode::Mode mode, const SkRect* cull,
                               const SkPaint* paint) {
  FinishClearing();
  SkCanvas::onDrawAtlas(atlas, transforms, sources, colours, count, mode, cull, paint);
}

void CLayerCanvas::onDrawPath(const SkPath& path, const SkPaint& paint) {
  FinishClearing();
  SkCanvas::onDrawPath(path, paint);
}

void CLayerCanvas::onDrawImage(const SkImage* image, SkScalar x, SkScalar y, const SkPaint* paint) {
  FinishClearing();
  SkCanvas::onDrawImage(image, x, y, paint);
}

void CLayerCanvas::onDrawImageRect(const SkImage* image, const SkRect* source, const SkRect& target,
                                   const SkPaint* paint, SrcRectConstraint constraint) {
  FinishClearing();
  SkCanvas::onDrawImageRect(image, source, target, paint, constraint);
}

void CLayerCanvas::onDrawImageNine(const SkImage* image, const SkIRect& centre, const SkRect& target,
                                   const SkPaint* paint) {
  FinishClearing();
  SkCanvas::onDrawImageNine(image, centre, target, paint);
}

void CLayerCanvas::onDrawBitmap(const SkBitmap& bitmap, SkScalar x, SkScalar y, const SkPaint* paint) {
  // Translucent pixels of the picture let those below show through, so they must be clear by now.
  FinishClearing();
  SkCanvas::onDrawBitmap(bitmap, x, y, paint);
}

void CLayerCanvas::onDrawBitmapRect(const SkBitmap& bitmap, const SkRect* source, const SkRect& target,
                                    const SkPaint* paint, SrcRectConstraint constraint) {
  FinishClearing();
  SkCanvas::onDrawBitmapRect(bitmap, source, target, paint, constraint);
}

void CLayerCanvas::onDrawBitmapNine(const SkBitmap& bitmap, const SkIRect& centre, const SkRect& target,
                                    const SkPaint* paint) {
  FinishClearing();
  SkCanvas::onDrawBitmapNine(bitmap, centre, target, paint);
}

void CLayerCanvas::onDrawPicture(const SkPicture* picture, const SkMatrix* matrix, const SkPaint* paint) {
  // Playing the picture back calls the drawing methods of this canvas. As unclear_ is empty by
  // then, a round rectangle in it is left to Skia.
  FinishClearing();
  SkCanvas::onDrawPicture(picture, matrix, paint);
}

}  // namespace ui
