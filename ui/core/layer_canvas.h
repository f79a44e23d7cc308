// The canvas that a clear layer is painted on.
#pragma once

#include "SkCanvas.h"
#include "ui/core/geometry.h"

namespace ui {

// Clears the part of its bitmap that the last paint used only when something is drawn, so that a round
// rectangle in one colour drawn first can fill the pixels that it covers wholly instead: over clear pixels,
// Skia's blending gives just the colour. The smoothed edges Skia draws as ever, so the pixels are the same.
//
// Every call that can write pixels clears first: Skia funnels all drawing into the calls below.
class CLayerCanvas final : public SkCanvas {
 public:
  // `bitmap` holds pixels, clear outside `unclear`.
  CLayerCanvas(const SkBitmap& bitmap, const Rect& unclear);

  // Clears what is still to be cleared; the layer calls this before it reads its pixels.
  void FinishClearing() const;

 protected:
  void onDrawRRect(const SkRRect& shape, const SkPaint& paint) override;

  SkISize getBaseLayerSize() const override;  // Where writing pixels starts.
  bool onPeekPixels(SkPixmap* pixels) override;
  bool onAccessTopLayerPixels(SkPixmap* pixels) override;
  SaveLayerStrategy getSaveLayerStrategy(const SaveLayerRec& layer) override;
  void onDrawAnnotation(const SkRect& area, const char key[], SkData* value) override;
  void onDrawDRRect(const SkRRect& outer, const SkRRect& inner, const SkPaint& paint) override;
  void onDrawText(const void* text, size_t bytes, SkScalar x, SkScalar y, const SkPaint& paint) override;
  void onDrawPosText(const void* text, size_t bytes, const SkPoint positions[],
                     const SkPaint& paint) override;
  void onDrawPosTextH(const void* text, size_t bytes, const SkScalar xs[], SkScalar y,
                      const SkPaint& paint) override;
  void onDrawTextOnPath(const void* text, size_t bytes, const SkPath& path, const SkMatrix* matrix,
                        const SkPaint& paint) override;
  void onDrawTextBlob(const SkTextBlob* blob, SkScalar x, SkScalar y, const SkPaint& paint) override;
  void onDrawPatch(const SkPoint cubics[12], const SkColor colours[4], const SkPoint texture[4],
                   SkXfermode* mode, const SkPaint& paint) override;
  void onDrawDrawable(SkDrawable* drawable, const SkMatrix* matrix) override;
  void onDrawPaint(const SkPaint& paint) override;
  void onDrawRect(const SkRect& rect, const SkPaint& paint) override;
  void onDrawOval(const SkRect& oval, const SkPaint& paint) override;
  void onDrawPoints(PointMode mode, size_t count, const SkPoint points[], const SkPaint& paint) override;
  void onDrawVertices(VertexMode mode, int count, const SkPoint vertices[], const SkPoint texture[],
                      const SkColor colours[], SkXfermode* xfer, const uint16_t indices[], int index_count,
                      const SkPaint& paint) override;
  void onDrawAtlas(const SkImage* atlas, const SkRSXform transforms[], const SkRect sources[],
                   const SkColor colours[], int count, SkXfermode::Mode mode, const SkRect* cull,
                   const SkPaint* paint) override;
  void onDrawPath(const SkPath& path, const SkPaint& paint) override;
  void onDrawImage(const SkImage* image, SkScalar x, SkScalar y, const SkPaint* paint) override;
  void onDrawImageRect(const SkImage* image, const SkRect* source, const SkRect& target, const SkPaint* paint,
                       SrcRectConstraint constraint) override;
  void onDrawImageNine(const SkImage* image, const SkIRect& centre, const SkRect& target,
                       const SkPaint* paint) override;
  void onDrawBitmap(const SkBitmap& bitmap, SkScalar x, SkScalar y, const SkPaint* paint) override;
  void onDrawBitmapRect(const SkBitmap& bitmap, const SkRect* source, const SkRect& target,
                        const SkPaint* paint, SrcRectConstraint constraint) override;
  void onDrawBitmapNine(const SkBitmap& bitmap, const SkIRect& centre, const SkRect& target,
                        const SkPaint* paint) override;
  void onDrawPicture(const SkPicture* picture, const SkMatrix* matrix, const SkPaint* paint) override;

 private:
  bool FillsPlainly(const SkPaint& paint) const;
  void ClearAndFill(const SkIRect& wide, const SkIRect& tall, SkPMColor colour);

  mutable SkBitmap bitmap_;
  mutable Rect unclear_;  // Still to be cleared, also when pixels are written straight.
};

}  // namespace ui
