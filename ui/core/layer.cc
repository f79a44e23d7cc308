#include "ui/core/layer.h"

#include <span>

#include "SkCanvas.h"
#include "SkColorPriv.h"
#include "ui/core/skia_geometry.h"

namespace ui {
namespace {

// A label's size follows its text, which other drivers supply.
constexpr int64_t kMaxPixels = 4096 * 4096;

using Row = std::span<const uint32_t>;

struct RowSummary {
  bool blank;
  bool opaque;
};

// Written without an early exit, so that the compiler can take several pixels at a time.
[[gnu::optimize("tree-vectorize", "vect-cost-model=dynamic")]] RowSummary Summarise(Row row) {
  uint32_t any = 0;
  uint32_t all = ~0u;
  for (const uint32_t pixel : row) {
    any |= pixel;
    all &= pixel;
  }
  return {any == 0, SkGetPackedA32(all) == kOpaque};
}

}  // namespace

CLayer::CLayer() = default;
CLayer::~CLayer() = default;

SkCanvas& CLayer::canvas() {
  if (canvas_) return *canvas_;
  if (AllocatePixels()) {
    bitmap_->setAlphaType(kPremul_SkAlphaType);
    bitmap_->eraseColor(background_);
    canvas_ = std::make_unique<SkCanvas>(*bitmap_);
  } else {
    canvas_ = std::make_unique<SkCanvas>();
  }
  return *canvas_;
}

bool CLayer::AllocatePixels() {
  if (bitmap_) return true;
  if (int64_t{size_.width} * size_.height > kMaxPixels) return false;
  auto bitmap = std::make_unique<SkBitmap>();
  if (!bitmap->tryAllocN32Pixels(size_.width, size_.height)) return false;
  bitmap_ = std::move(bitmap);
  return true;
}

void CLayer::BeginPaint(Size size, Colour background) {
  if (size != size_) bitmap_.reset();
  size_ = size;
  background_ = background;
}

void CLayer::EndPaint() {
  if (!canvas_) bitmap_.reset();
  canvas_.reset();

  const unsigned background_alpha = SkColorGetA(background_);
  ink_ = background_alpha ? Rect::At({}, size_) : Rect{};
  opaque_ = background_alpha == kOpaque;
  if (!bitmap_) return;

  MeasureInk();
  if (ink_.empty()) bitmap_.reset();
  // Skia copies an opaque bitmap instead of blending it.
  if (opaque_) bitmap_->setAlphaType(kOpaque_SkAlphaType);
}

void CLayer::MeasureInk() {
  int left = size_.width;
  int right = 0;
  int top = size_.height;
  int bottom = 0;
  opaque_ = true;
  for (int y = 0; y < size_.height; ++y) {
    const Row row(bitmap_->getAddr32(0, y), size_.width);
    const RowSummary summary = Summarise(row);
    opaque_ &= summary.opaque;
    if (summary.blank) continue;

    top = std::min(top, y);
    bottom = y + 1;
    if (!Summarise(row.first(left)).blank) {
      for (left = 0; row[left] == 0;) ++left;
    }
    if (!Summarise(row.subspan(right)).blank) {
      for (right = size_.width; row[right - 1] == 0;) --right;
    }
  }
  ink_ = top < bottom ? Rect::FromEdges(left, top, right, bottom) : Rect{};
}

void CLayer::Release() {
  ink_ = {};
  opaque_ = false;
  // A listener may remove its view from inside Paint, and still be drawing.
  if (!canvas_) bitmap_.reset();
}

void CLayer::Draw(SkCanvas& target, Point at, SkPaint paint) const {
  if (bitmap_) {
    target.drawBitmap(*bitmap_, SkIntToScalar(at.x), SkIntToScalar(at.y), &paint);
    return;
  }
  paint.setColor(SkColorSetA(background_, SkColorGetA(background_) * paint.getAlpha() / kOpaque));
  target.drawRect(ToSkRect(ink_.Moved(at)), paint);
}

}  // namespace ui
