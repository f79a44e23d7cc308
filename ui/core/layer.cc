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
  if (shared_) {
    // As if the picture had been drawn on this canvas.
    if (!CopySharedPicture()) return *(canvas_ = std::make_unique<SkCanvas>());
    return *(canvas_ = std::make_unique<SkCanvas>(*bitmap_));
  }
  const bool keep = settings_.keep_content && bitmap_;
  if (!AllocatePixels()) return *(canvas_ = std::make_unique<SkCanvas>());

  bitmap_->setAlphaType(kPremul_SkAlphaType);
  canvas_ = std::make_unique<SkCanvas>(*bitmap_);
  if (keep) {
    canvas_->drawColor(settings_.background);
  } else if (settings_.background == kTransparent) {
    bitmap_->erase(kTransparent, SkIRect::MakeXYWH(used_.x, used_.y, used_.width, used_.height));
  } else {
    bitmap_->eraseColor(settings_.background);
  }
  canvas_->scale(settings_.scale, settings_.scale);
  return *canvas_;
}

SkCanvas& CLayer::OpaqueCanvas() {
  // A scaled paint may leave pixels bare, and kept content has been drawn over already.
  if (canvas_ || shared_ || settings_.scale != 1 || !AllocatePixels()) return canvas();
  bitmap_->setAlphaType(kPremul_SkAlphaType);
  canvas_ = std::make_unique<SkCanvas>(*bitmap_);
  covered_ = true;
  return *canvas_;
}

bool CLayer::ShowOpaquePicture(const SkBitmap& picture) {
  if (canvas_ || settings_.scale != 1 || picture.width() != settings_.size.width ||
      picture.height() != settings_.size.height) {
    return false;
  }
  bitmap_ = std::make_unique<SkBitmap>(picture);
  bitmap_->lockPixels();  // A copy shares the pixels, but cannot be read until it is locked.
  shared_ = true;
  covered_ = true;
  return true;
}

bool CLayer::CopySharedPicture() {
  const std::unique_ptr<SkBitmap> picture = std::move(bitmap_);
  shared_ = false;
  if (!AllocatePixels()) return false;
  bitmap_->setAlphaType(kPremul_SkAlphaType);
  picture->readPixels(bitmap_->info(), bitmap_->getPixels(), bitmap_->rowBytes(), 0, 0);
  return true;
}

bool CLayer::AllocatePixels() {
  if (bitmap_) return true;
  if (int64_t{settings_.size.width} * settings_.size.height > kMaxPixels) return false;
  auto bitmap = std::make_unique<SkBitmap>();
  if (!bitmap->tryAllocN32Pixels(settings_.size.width, settings_.size.height)) return false;
  bitmap_ = std::move(bitmap);
  used_ = Rect::At({}, settings_.size);
  return true;
}

bool CLayer::StartsClear() const {
  return !canvas_ && !shared_ && SkColorGetA(settings_.background) == 0 && settings_.scale == 1;
}

void CLayer::BeginPaint(const Settings& settings) {
  const bool keep = settings.keep_content && settings.size == settings_.size;
  if (shared_ && !(keep && CopySharedPicture())) DropPixels();
  if (settings.size != settings_.size) bitmap_.reset();
  settings_ = settings;
  covered_ = false;
  if (settings.keep_content) canvas();
}

void CLayer::EndPaint() {
  if (!canvas_ && !shared_) bitmap_.reset();
  canvas_.reset();

  const unsigned background_alpha = SkColorGetA(settings_.background);
  ink_ = background_alpha || covered_ ? Rect::At({}, settings_.size) : Rect{};
  opaque_ = background_alpha == kOpaque || covered_;
  if (!bitmap_) return;

  // Everything is blended over the background or the first opaque drawing, so either leaves every pixel
  // opaque and inked.
  if (!opaque_) MeasureInk();
  used_ = ink_;
  if (ink_.empty()) bitmap_.reset();
  // Skia copies an opaque bitmap instead of blending it.
  if (opaque_) bitmap_->setAlphaType(kOpaque_SkAlphaType);
}

void CLayer::MeasureInk() {
  int left = settings_.size.width;
  int right = 0;
  int top = settings_.size.height;
  int bottom = 0;
  opaque_ = true;
  for (int y = 0; y < settings_.size.height; ++y) {
    const Row row(bitmap_->getAddr32(0, y), settings_.size.width);
    const RowSummary summary = Summarise(row);
    opaque_ &= summary.opaque;
    if (summary.blank) continue;

    top = std::min(top, y);
    bottom = y + 1;
    if (!Summarise(row.first(left)).blank) {
      for (left = 0; row[left] == 0;) ++left;
    }
    if (!Summarise(row.subspan(right)).blank) {
      for (right = settings_.size.width; row[right - 1] == 0;) --right;
    }
  }
  ink_ = top < bottom ? Rect::FromEdges(left, top, right, bottom) : Rect{};
}

void CLayer::Release() {
  ink_ = {};
  opaque_ = false;
  // A listener may remove its view from inside Paint, and still be drawing.
  if (!canvas_) DropPixels();
}

void CLayer::DropPixels() {
  bitmap_.reset();
  shared_ = false;
}

std::optional<Colour> CLayer::plain_colour() const {
  if (bitmap_) return std::nullopt;
  return settings_.background;
}

void CLayer::Draw(SkCanvas& target, Point at, SkPaint paint) const {
  if (bitmap_) {
    target.drawBitmap(*bitmap_, SkIntToScalar(at.x), SkIntToScalar(at.y), &paint);
    return;
  }
  paint.setColor(
      SkColorSetA(settings_.background, SkColorGetA(settings_.background) * paint.getAlpha() / kOpaque));
  target.drawRect(ToSkRect(ink_.Moved(at)), paint);
}

}  // namespace ui
