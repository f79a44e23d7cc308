#include "ui/core/compositor.h"

#include "ui/core/composer.h"
#include "ui/core/screen_store.h"
#include "ui/core/view.h"

namespace ui {

CCompositor& GetCompositor() {
  static auto& compositor = *new CCompositor;
  return compositor;
}

CCompositor::CCompositor() { dirty_.reserve(kMaxDirtyRects); }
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
}

std::span<const uint32_t> CCompositor::GetPixels() const {
  return composer_ ? composer_->pixels() : std::span<uint32_t>();
}

void CCompositor::Update() {
  if (!root_) return;
  root_->Render(screen_);
  if (!dirty_.empty()) Present();
}

void CCompositor::Present() {
  for (const Rect& area : dirty_) composer_->Compose(area);
  GetScreenStore().BltRectangles(dirty_, composer_->pixels());
  dirty_.clear();
}

void CCompositor::InvalidateViewBounds(const CView& view) {
  if (root_) Invalidate(composer_->AreaOfSubtree(view));
}

void CCompositor::InvalidateLayer(const CView& view) {
  if (root_) Invalidate(composer_->AreaOfLayer(view));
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
