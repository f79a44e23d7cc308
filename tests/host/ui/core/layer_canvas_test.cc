/*
 * Draws a list of shapes twice, once with a plain SkCanvas on a clear bitmap and once with
 * CLayerCanvas on a bitmap that holds stale pixels, and compares the two results. The cases are
 * closures that take an SkCanvas, so the same drawing code runs on both sides. The stale side
 * depends on its order: erase with the stale colour, draw, FinishClearing, then compare. A second
 * test draws on a layer that is too large to get pixels.
 */
#include "ui/core/layer_canvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "SkRRect.h"
#include "ui/core/layer.h"

namespace ui {
namespace {

constexpr Size kSize = {64, 40};
// Neither zero nor opaque, so a pixel that was left uncleared or blended over differs from the
// expected one.
constexpr uint32_t kStale = 0x80402010;

SkBitmap Bitmap(uint32_t fill) {
  SkBitmap bitmap;
  bitmap.allocN32Pixels(kSize.width, kSize.height);
  bitmap.eraseColor(fill);
  return bitmap;
}

// Only the size of a is used, so b must be as large. The words can be compared in one run because
// allocN32Pixels leaves no padding between the rows.
bool SamePixels(const SkBitmap& a, const SkBitmap& b) {
  return std::equal(a.getAddr32(0, 0), a.getAddr32(0, 0) + a.getSize() / 4, b.getAddr32(0, 0));
}

// A layer that fills the wholly covered pixels of a round rectangle itself, and clears the rest of its stale
// area only then, must end up with the very pixels that Skia draws on a clear bitmap.
TEST(LayerCanvas, GivesThePixelsOfSkiaOnAClearBitmap) {
  using Paint = std::function<void(SkCanvas&)>;
  const auto round_rect = [](SkRect box, SkScalar rx, SkScalar ry, SkColor colour, bool smooth = true) {
    return [=](SkCanvas& canvas) {
      SkPaint paint;
      paint.setAntiAlias(smooth);
      paint.setColor(colour);
      canvas.drawRoundRect(box, rx, ry, paint);
    };
  };
  const Paint row = round_rect(SkRect::MakeWH(64, 36), 5, 5, 0x33FFFFFF);
  std::vector<Paint> cases = {
      row,
      round_rect(SkRect::MakeLTRB(3.5F, 2.25F, 50.75F, 30.5F), 7, 4, 0xFFFF0037),
      round_rect(SkRect::MakeLTRB(-10, -6, 80, 50), 12, 12, 0x80FF0037),
      round_rect(SkRect::MakeLTRB(4, 4, 60, 36), 30, 18, 0x80102030),
      round_rect(SkRect::MakeLTRB(4, 2, 24, 38), 10, 10, 0x80102030),
      round_rect(SkRect::MakeLTRB(2, 4, 62, 24), 10, 10, 0x80102030),
      round_rect(SkRect::MakeLTRB(4.5F, 4.5F, 40.5F, 30.5F), 6, 6, 0x80FFFFFF, false),
      [](SkCanvas& canvas) {
        SkRRect shape;
        // Skia takes the corners clockwise from the upper left, so the square one here is the
        // lower right.
        const SkVector radii[] = {{2, 2}, {9, 5}, {0, 0}, {4, 12}};
        shape.setRectRadii(SkRect::MakeLTRB(1, 3, 61, 37), radii);
        SkPaint paint;
        paint.setAntiAlias(true);
        paint.setColor(0xC0204080);
        canvas.drawRRect(shape, paint);
      },
      [&](SkCanvas& canvas) {
        canvas.translate(7, 3);
        row(canvas);
      },
      [&](SkCanvas& canvas) {
        canvas.translate(0.5F, 0);
        row(canvas);
      },
      [&](SkCanvas& canvas) {
        canvas.clipRect(SkRect::MakeLTRB(10, 5, 40, 30));
        row(canvas);
      },
      [&](SkCanvas& canvas) {
        canvas.scale(0.5F, 0.5F);
        row(canvas);
      },
      // Only the first drawing finds the layer clear.
      [&](SkCanvas& canvas) {
        canvas.drawColor(0x40000000);
        row(canvas);
      },
      [&](SkCanvas& canvas) {
        const SkBitmap dots = Bitmap(0xFF0000FF);
        canvas.writePixels(dots, 0, 0);
        row(canvas);
      },
      [&](SkCanvas& canvas) {
        row(canvas);
        row(canvas);
      },
  };
  // Adds 5 * 4 * 4 = 80 cases after the 15 above, with the colour changing fastest. A failure in
  // case 37 is number 22 of these, and 22 = 16 + 4 + 2 means radius 1, shift 0.25 and colour
  // 0xFEFF8040.
  for (const SkScalar radius : {0.5F, 1.0F, 2.5F, 5.0F, 9.0F}) {
    for (const SkScalar shift : {0.0F, 0.25F, 0.5F, 0.75F}) {
      for (const SkColor colour : {0x01FFFFFFu, 0x33FFFFFFu, 0xFEFF8040u, 0xFF102030u}) {
        cases.push_back(
            round_rect(SkRect::MakeLTRB(2 + shift, 1 + shift, 60 - shift, 38), radius, radius, colour));
      }
    }
  }
  // The second area covers only part of the layer. Outside it the pixels are clear from the start,
  // and the shapes cross its edges.
  const Rect stale_areas[] = {Rect::At({}, kSize), {8, 4, 20, 30}};
  for (const Rect& stale_area : stale_areas) {
    for (size_t index = 0; index < cases.size(); ++index) {
      SkBitmap expected = Bitmap(0);
      SkCanvas plain(expected);
      cases[index](plain);

      SkBitmap layer = Bitmap(0);
      layer.erase(kStale, SkIRect::MakeXYWH(stale_area.x, stale_area.y, stale_area.width, stale_area.height));
      {
        CLayerCanvas canvas(layer, stale_area);
        cases[index](canvas);
        canvas.FinishClearing();
      }
      EXPECT_TRUE(SamePixels(layer, expected))
          << "case " << index << ", stale area " << stale_area.width << " wide";
    }
  }
}

// A layer without memory for its pixels hands out a canvas on which all drawing is lost.
TEST(LayerCanvas, WithoutPixelsDrawsNothing) {
  CLayer layer;
  // At four bytes a pixel this would take 100 million bytes.
  layer.BeginPaint({.size = {5000, 5000}});
  SkPaint paint;
  paint.setAntiAlias(true);
  layer.canvas().drawRoundRect(SkRect::MakeWH(100, 40), 5, 5, paint);
  layer.canvas().drawPaint(paint);
  layer.EndPaint();
  // Even drawPaint, which covers the whole canvas, must leave no ink behind.
  EXPECT_TRUE(layer.ink().empty());
}

}  // namespace
}  // namespace ui
