#include "ui/core/compositor.h"

#include <algorithm>
#include <optional>

#include "ui/core/composer.h"
#include "ui/core/screen_store.h"
#include "ui/core/view.h"

namespace ui {
namespace {

// Where the subtree of `view` can show, from the area that it keeps: its ink, clipped by the ancestors that
// clip. It may be larger than what composing would draw, never smaller. Nothing when the subtree is hidden,
// and no answer under a turned view, whose area the composer works out.
std::optional<Rect> KeptAreaOnScreen(const CView& view, const CView& root) {
  Rect area = view.GetSubtreeArea();
  for (const CView* around = &view;; around = around->GetParent()) {
    if (around->GetRotation() != 0) return std::nullopt;
    if (!around->IsVisible() || around->GetAlpha() == 0) return Rect{};
    if (around != &view && around->GetClipChildren()) area = area.Intersection(around->GetBounds());
    if (around == &root) return area.Intersection(root.GetBounds());
    if (!around->GetParent()) return Rect{};
  }
}

}  // namespace

CCompositor& GetCompositor() {
  static auto& compositor = *new CCompositor;
  return compositor;
}

CCompositor::CCompositor() {
  dirty_.reserve(kMaxDirtyRects);
  stale_.reserve(kMaxStaleRects);
}
CCompositor::~CCompositor() = default;

bool CCompositor::Attach(CView& root) {
  SkBitmap screen;
  if (!screen.tryAllocN32Pixels(root.GetWidth(), root.GetHeight())) return false;
  screen.eraseColor(kBlack);
  composer_ = std::make_unique<Composer>(root, screen);
  root_ = &root;
  screen_ = root.GetBounds();
  InvalidateScreen();
  return true;
}

void CCompositor::Detach() {
  root_ = nullptr;
  composer_.reset();
  dirty_.clear();
  stale_.clear();
}

std::span<const uint32_t> CCompositor::GetPixels() {
  if (!composer_) return {};
  for (const Rect& area : stale_) composer_->Compose(area);
  stale_.clear();
  return composer_->pixels();
}

void CCompositor::Update() {
  if (!root_) return;
  root_->Render(screen_);
  if (!dirty_.empty()) Present();
}

// What shows only an opaque layer goes to the screen straight from the layer's pixels, which saves copying
// them into the composed screen first.
void CCompositor::Present() {
  CScreenStore& store = GetScreenStore();
  for (const Rect& area : dirty_) {
    composed_.clear();
    uncomposed_.clear();
    composer_->Divide(area, composed_, uncomposed_);
    for (const Rect& part : composed_) ComposeAndShow(part);
    for (const UncomposedPart& part : uncomposed_) {
      store.BltPicture(part.area, part.pixels->getAddr32(0, 0), part.pixels->rowBytesAsPixels(), part.origin);
      Remember(part.area);
    }
  }
  dirty_.clear();
}

void CCompositor::ComposeAndShow(const Rect& part) {
  const int rows = std::max(1, kStripPixels / part.width);
  for (int top = part.y; top < part.bottom(); top += rows) {
    const Rect strip = Rect::FromEdges(part.x, top, part.right(), std::min(top + rows, part.bottom()));
    composer_->ComposePart(strip);
    GetScreenStore().BltRectangles({&strip, 1}, composer_->pixels());
  }
}

void CCompositor::Remember(const Rect& stale) {
  if (stale_.size() < kMaxStaleRects) {
    stale_.push_back(stale);
    return;
  }
  Rect around = stale;
  for (const Rect& other : stale_) around = around.Union(other);
  stale_.assign(1, around);
}

// Views are moved, resized, shown and faded far more often than they are turned: the kept area spares
// placing every view from the root down, and every descendant, for each such change.
void CCompositor::InvalidateViewBounds(const CView& view) {
  if (!root_) return;
  const std::optional<Rect> kept = KeptAreaOnScreen(view, *root_);
  Invalidate(kept ? *kept : composer_->AreaOfSubtree(view));
}

void CCompositor::InvalidateLayer(const CView& view) { Invalidate(AreaOfLayer(view)); }

Rect CCompositor::AreaOfLayer(const CView& view) const {
  return root_ ? composer_->AreaOfLayer(view) : Rect{};
}

void CCompositor::Invalidate(Rect area) {
  if (area.empty()) return;
  // Each merge grows the area, which may then reach entries that it missed before.
  for (auto other = dirty_.begin(); other != dirty_.end();) {
    if (other->Intersects(area)) {
      area = area.Union(*other);
      dirty_.erase(other);
      other = dirty_.begin();
    } else {
      ++other;
    }
  }
  if (dirty_.size() < kMaxDirtyRects) {
    dirty_.push_back(area);
  } else {
    dirty_.assign(1, screen_);
  }
}

}  // namespace ui
