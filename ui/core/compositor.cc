#include "ui/core/compositor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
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
  scroll_.reset();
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
  if (scroll_) ShowScroll();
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

void CCompositor::InvalidateScroll(CView& content) {
  if (!root_) return;
  const Rect window = composer_->WindowOf(content);
  if (scroll_ && scroll_->content == &content) {
    scroll_->window = scroll_->window.Union(window);
    return;
  }
  if (scroll_) Invalidate(scroll_->window);
  scroll_ = Scroll{&content, content.GetBounds().origin(), window};
}

// A list that scrolls over one colour moves all that its window shows. So the composed window is moved
// instead, and only the parts that that cannot give are composed: those that come into sight, those of the
// layers that do not move with the list, before and after the move, and what changed besides or what the
// composed screen lacked, where it was then and where that went. Else the window is composed anew.
void CCompositor::ShowScroll() {
  const Scroll scroll = *std::exchange(scroll_, std::nullopt);
  CView* content = scroll.content;
  const Rect window = content && !content->IsRemoved() ? composer_->WindowOf(*content) : Rect{};
  const Point distance = content ? content->GetBounds().origin() - scroll.from : Point{};
  if (distance == Point{} && window == scroll.window) return;
  unmoved_.clear();
  const bool whole =
      std::ranges::any_of(dirty_, [&window](const Rect& area) { return area.Contains(window); });
  if (window != scroll.window || window.empty() || whole || distance.x != 0 ||
      !composer_->CollectUnmoved(window, *content, unmoved_) || !MoveWindow(window, distance.y)) {
    return Invalidate(scroll.window.Union(window));
  }

  const int rows = std::abs(distance.y);
  moved_parts_.assign({distance.y > 0 ? Rect{window.x, window.y, window.width, rows}
                                      : Rect{window.x, window.bottom() - rows, window.width, rows}});
  // Where each is now, and where the move has taken it to.
  const auto before_and_after = [&](const std::vector<Rect>& areas) {
    for (const Rect& area : areas) {
      moved_parts_.push_back(area.Intersection(window));
      moved_parts_.push_back(area.Moved(distance).Intersection(window));
    }
  };
  before_and_after(unmoved_);
  // What the composed window lacked has been moved too.
  before_and_after(dirty_);
  before_and_after(stale_);
  for (const Rect& part : moved_parts_) {
    if (!part.empty()) composer_->Compose(part);
  }
  const auto inside = [&window](const Rect& area) { return window.Contains(area); };
  std::erase_if(dirty_, inside);
  std::erase_if(stale_, inside);
  GetScreenStore().BltRectangles({&window, 1}, composer_->pixels());
}

// False when the window's rows go wholly out of it.
bool CCompositor::MoveWindow(const Rect& window, int distance) {
  if (std::abs(distance) >= window.height) return false;
  const std::span<uint32_t> pixels = composer_->pixels();
  const auto row = [&](int y) { return pixels.data() + static_cast<size_t>(y) * screen_.width + window.x; };
  const size_t bytes = sizeof(uint32_t) * window.width;
  if (distance > 0) {
    for (int y = window.bottom() - 1; y >= window.y + distance; --y)
      std::memcpy(row(y), row(y - distance), bytes);
  } else {
    for (int y = window.y; y < window.bottom() + distance; ++y) std::memcpy(row(y), row(y - distance), bytes);
  }
  return true;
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
