#include "ui/containers/layouts.h"

#include <algorithm>
#include <climits>

namespace ui {
namespace {

// Children that are placed from the bottom right keep these distances.
constexpr int kRightMargin = 10;
constexpr int kGapFromRight = 15;

int WithMargins(int length, int margin) { return length > 0 ? length + 2 * margin : 0; }

}  // namespace

void OrderedLayout::OnChildChanged(CView& view) {
  UpdateItems(view);
  Arrange(view);
}

void OrderedLayout::RelinkChildren(CView& view) {
  UpdateItems(view);
  view.ReorderChildren(std::vector<CView*>(items_.begin(), items_.end()));
  view.RunLayout();
}

void OrderedLayout::UpdateItems(const CView& view) {
  std::erase_if(items_, [&](const WeakView& item) { return !item || item->GetParent() != &view; });
  size_t children = 0;
  for (const CView* child = view.GetFirstChild(); child; child = child->GetNextSibling()) ++children;
  if (children == items_.size()) return;

  for (CView& child : view.Children()) {
    if (std::ranges::find(items_, &child, &WeakView::get) == items_.end()) items_.emplace_back(&child);
  }
}

void OrderedLayout::Place(CView& child, Point position) {
  MoveAlong(Axis::kHorizontal, child, position.x);
  MoveAlong(Axis::kVertical, child, position.y);
}

void CVerticalListLayout::Arrange(CView& view) {
  int position = start;
  for (CView* child : items_) {
    if (!child->IsVisible() || child->IsExcludedFromAutoSize()) continue;
    MoveAlong(axis, *child, position);
    position += Along(axis, child->GetSize()) + spacing;
  }
  view.SizeToContent();  // Hiding the last child moves none of the others.
}

Point CPlacementLayout::FreePlace(Size size, Size room, const std::vector<Rect>& taken) const {
  Point at =
      from_bottom_right ? Point{room.width - size.width - kRightMargin, room.height - size.height} : margin;
  for (;;) {
    const Rect wanted = Rect::At(at, size);
    const auto hit = std::ranges::find_if(taken, [&](const Rect& other) { return other.Intersects(wanted); });
    if (hit == taken.end()) return at;

    at.x = from_bottom_right ? hit->x - size.width - kGapFromRight : hit->right() + gap.x;
    const bool row_is_full = from_bottom_right ? at.x < 0 : at.x + size.width > room.width;
    if (row_is_full) at = {margin.x, hit->bottom() + gap.y};
  }
}

void CPlacementLayout::Arrange(CView& view) {
  std::vector<CView*> order(items_.begin(), items_.end());
  if (from_bottom_right) std::ranges::reverse(order);

  std::vector<Rect> taken;
  for (const CView* child : order) {
    if (child->IsExcludedFromAutoSize()) taken.push_back(FrameOf(*child));
  }
  for (CView* child : order) {
    if (child->IsExcludedFromAutoSize()) continue;
    Place(*child, FreePlace(child->GetSize(), view.GetSize(), taken));
    taken.push_back(FrameOf(*child));
  }

  int top = INT_MAX;
  int bottom = 0;
  for (const CView* child : items_) {
    if (!child->IsVisible()) break;
    top = std::min(top, child->GetY());
    bottom = std::max(bottom, FrameOf(*child).bottom());
  }
  content_height_ = top < bottom ? WithMargins(bottom - top, margin.y) : 0;
}

void CTreeNodeLayout::Arrange(CView&) {
  int y = margin.y;
  for (CView* child : items_) {
    if (!child->IsVisible()) continue;
    Place(*child, {margin.x + kIndent, y});
    y += child->GetHeight() + spacing;
  }
  content_height_ = WithMargins(y - spacing - margin.y, margin.y);
}

}  // namespace ui
