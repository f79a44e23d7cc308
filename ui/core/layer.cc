#include "ui/core/layer.h"

#include <span>
#include <utility>

#include "SkCanvas.h"
#include "SkColorPriv.h"
#include "ui/core/layer_canvas.h"
#include "ui/core/skia_geometry.h"

namespace ui {
namespace {

// A label's size follows its text, which other drivers supply.
constexpr int64_t kMaxPixels = 4096 * 4096;

using Row = std::span<const uint32_t>;

// Written without an early exit, so that the compiler can take several pixels at a time.
[[gnu::optimize("tree-vectorize", "vect-cost-model=dynamic")]] bool IsBlank(Row row) {
  uint32_t any = 0;
  for (const uint32_t pixel : row) any |= pixel;
  return any == 0;
}

[[gnu::optimize("tree-vectorize", "vect-cost-model=dynamic")]] bool IsOpaque(Row row) {
  uint32_t all = ~0u;
  for (const uint32_t pixel : row) all &= pixel;
  return SkGetPackedA32(all) == kOpaque;
}

// The row must not be blank.
int FirstInked(Row row) {
  int x = 0;
  while (row[x] == 0) ++x;
  return x;
}

int PastLastInked(Row row) {
  int x = static_cast<int>(row.size());
  while (row[x - 1] == 0) --x;
  return x;
}

}  // namespace

CLayer::CLayer() = default;
CLayer::~CLayer() = default;

SkCanvas& CLayer::canvas() {
  if (canvas_) return *canvas_;
  if (shared_) {
    // As if the picture had been drawn on this canvas.
    if (!CopySharedPicture()) return *(canvas_ = std::make_unique<CLayerCanvas>(SkBitmap(), Rect{}));
    return *(canvas_ = std::make_unique<CLayerCanvas>(*bitmap_, Rect{}));
  }
  const bool keep = settings_.keep_content && bitmap_;
  if (!AllocatePixels()) return *(canvas_ = std::make_unique<CLayerCanvas>(SkBitmap(), Rect{}));

  bitmap_->setAlphaType(kPremul_SkAlphaType);
  const bool clear = !keep && settings_.background == kTransparent;
  if (!keep && !clear) bitmap_->eraseColor(settings_.background);
  canvas_ = std::make_unique<CLayerCanvas>(*bitmap_, clear ? used_ : Rect{});
  if (keep) canvas_->drawColor(settings_.background);
  canvas_->scale(settings_.scale, settings_.scale);
  return *canvas_;
}

SkCanvas& CLayer::OpaqueCanvas() {
  // A scaled paint may leave pixels bare, and kept content has been drawn over already.
  if (canvas_ || shared_ || settings_.scale != 1 || !AllocatePixels()) return canvas();
  bitmap_->setAlphaType(kPremul_SkAlphaType);
  canvas_ = std::make_unique<CLayerCanvas>(*bitmap_, Rect{});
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
  sealed_ = false;
  const bool keep = settings.keep_content && settings.size == settings_.size;
  if (shared_ && !(keep && CopySharedPicture())) DropPixels();
  if (settings.size != settings_.size) bitmap_.reset();
  settings_ = settings;
  covered_ = false;
  reach_ = Rect::At({}, settings.size);
  if (settings.keep_content) canvas();
}

const Rect& CLayer::SealInk() {
  if (canvas_) canvas_->FinishClearing();
  MeasurePaint();
  sealed_ = true;
  return ink_;
}

void CLayer::EndPaint() {
  if (canvas_) canvas_->FinishClearing();
  if (!canvas_ && !shared_) bitmap_.reset();
  canvas_.reset();
  // What is drawn over sealed ink stays inside it, and leaves an opaque pixel opaque.
  if (!std::exchange(sealed_, false)) MeasurePaint();
  if (!bitmap_) return;
  used_ = ink_;
  if (ink_.empty()) bitmap_.reset();
  // Skia copies an opaque bitmap instead of blending it.
  if (opaque_) bitmap_->setAlphaType(kOpaque_SkAlphaType);
}

void CLayer::MeasurePaint() {
  const unsigned background_alpha = SkColorGetA(settings_.background);
  ink_ = background_alpha || covered_ ? Rect::At({}, settings_.size) : Rect{};
  opaque_ = background_alpha == kOpaque || covered_;
  // Everything is blended over the background or the first opaque drawing, so either leaves every pixel
  // opaque and inked.
  if (bitmap_ && !opaque_) MeasureInk();
}

// Looks from the edges of the reach inwards, and within a row only at the pixels that could widen what was
// found: the inside of a text or a filled shape is never read. Outside the reach, all is as clear as before
// the paint, when nothing outside the last ink was inked; kept content or a scaled paint may lie anywhere.
void CLayer::MeasureInk() {
  const Rect whole = Rect::At({}, settings_.size);
  const Rect area = settings_.keep_content || settings_.scale != 1 ? whole : reach_.Intersection(whole);
  const auto row = [this, &area](int y) { return Row(bitmap_->getAddr32(area.x, y), area.width); };

  int top = area.y;
  int bottom = area.empty() ? top : area.bottom();
  while (top < bottom && IsBlank(row(top))) ++top;
  if (top == bottom) {
    ink_ = {};
    opaque_ = false;
    return;
  }
  while (IsBlank(row(bottom - 1))) --bottom;

  int left = FirstInked(row(top));
  int right = PastLastInked(row(top));
  for (int y = top + 1; y < bottom; ++y) {
    const Row pixels = row(y);
    if (left > 0 && !IsBlank(pixels.first(left))) left = FirstInked(pixels);
    if (right < area.width && !IsBlank(pixels.subspan(right))) right = PastLastInked(pixels);
  }
  ink_ = Rect::FromEdges(area.x + left, top, area.x + right, bottom);

  // Only a layer inked all over can be opaque all over; a translucent one mostly shows it at once.
  opaque_ = ink_ == whole;
  for (int y = 0; opaque_ && y < bottom; ++y) opaque_ = IsOpaque(row(y));
}

void CLayer::Release() {
  ink_ = {};
  opaque_ = false;
  sealed_ = false;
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
