// A view's place in the tree, its geometry and its layout.
#include "ui/core/view.h"

#include "ui/core/compositor.h"
#include "ui/core/update_task.h"

namespace ui {
namespace {

// A layout that resizes a child on every run asks for another run each time, and never settles.
constexpr int kMaxLayoutRuns = 4;

int AlignedPosition(Align alignment, int room, int size, int margin) {
  if (alignment == Align::kStart) return margin;
  return alignment == Align::kCentre ? (room - size) / 2 : room - margin - size;
}

// How far a span must move to lie inside another.
int ShiftInto(int start, int end, int outer_start, int outer_end) {
  return start < outer_start ? outer_start - start : std::min(outer_end - end, 0);
}

}  // namespace

Ref<CView> CView::CreateRoot() { return Ref<CView>(new CView); }

CView::CView() = default;

CView::~CView() {
  Retire();
  layout_.reset();
  while (CView* child = last_child_) {
    Unlink(*child);
    child->Release();
  }
  listener_.reset();
}

void CView::Release() {
  if (--references_ == 0) delete this;
}

CView& CView::AddChild() {
  auto* child = new CView;
  child->AddRef();
  child->removed_ = removed_;
  child->origin_ = child_origin_;
  child->absolute_ = (child_origin_ ? child_origin_.get() : this)->absolute_;
  child->foreground_ = foreground_;
  Link(*child, nullptr);
  return *child;
}

void CView::RemoveChild(CView& child) {
  if (child.parent_ != this) return;
  child.InvalidateBounds();
  Unlink(child);
  child.Retire();
  // If this happens while the children are being rendered, the walk over them ends early.
  RequestVisit();
  CallLayout([&](CChildLayout& layout) { layout.OnChildRemoved(*this, child); });
  child.Release();
}

// Cuts a subtree off from everything that could still reach it.
void CView::Retire() {
  if (std::exchange(removed_, true)) return;
  while (weak_pointers_) *weak_pointers_ = nullptr;
  layer_.Release();
  ink_host_ = nullptr;
  hosts_children_ = false;
  for (CView& child : Children()) child.Retire();
}

// A null `before` appends.
void CView::Link(CView& child, CView* before) {
  ForgetSubtreeArea();
  RepaintHostOfInkBelow();
  CView* after = before ? before->prev_sibling_ : last_child_;
  child.parent_ = this;
  child.prev_sibling_ = after;
  child.next_sibling_ = before;
  (after ? after->next_sibling_ : first_child_) = &child;
  (before ? before->prev_sibling_ : last_child_) = &child;
}

void CView::Unlink(CView& child) {
  ForgetSubtreeArea();
  RepaintHostOfInkBelow();
  child.Unfold();
  (child.prev_sibling_ ? child.prev_sibling_->next_sibling_ : first_child_) = child.next_sibling_;
  (child.next_sibling_ ? child.next_sibling_->prev_sibling_ : last_child_) = child.prev_sibling_;
  child.parent_ = child.prev_sibling_ = child.next_sibling_ = nullptr;
}

void CView::MoveChild(CView& child, CView* before) {
  if (before == &child || before == child.next_sibling_) return;
  Unlink(child);
  Link(child, before);
  child.InvalidateBounds();
  RequestVisit();
}

bool CView::IsAncestorOf(const CView& view) const {
  const CView* candidate = &view;
  while (candidate && candidate != this) candidate = candidate->parent_;
  return candidate != nullptr;
}

CView* CView::FindViewById(uint32_t id) {
  if (id_ == id) return this;
  for (CView& child : Children()) {
    if (CView* found = child.FindViewById(id)) return found;
  }
  return nullptr;
}

void CView::BringToFront() {
  if (parent_) parent_->MoveChild(*this, nullptr);
  FireChangeCallbacks(kChangeRaised);
}

void CView::SendToBack() {
  if (parent_) parent_->MoveChild(*this, parent_->first_child_);
}

void CView::PlaceBefore(CView& sibling) {
  if (parent_ && sibling.parent_ == parent_) parent_->MoveChild(*this, &sibling);
}

void CView::ReorderChildren(std::span<CView* const> order) {
  // From the back, so that children which are in order already stay untouched.
  CView* before = nullptr;
  for (auto child = order.rbegin(); child != order.rend(); ++child) {
    if (!*child || (*child)->parent_ != this) continue;
    MoveChild(**child, before);
    before = *child;
  }
}

bool CView::IsOnScreen() const { return GetBounds().Intersects(GetCompositor().GetScreenRect()); }

void CView::SetX(int x) { Move({x, position_.y}, kChangeX, &CUiObject::OnXChanged); }
void CView::SetY(int y) { Move({position_.x, y}, kChangeY, &CUiObject::OnYChanged); }

void CView::SetWidth(int width) { Resize({width, size_.height}, kChangeWidth, &CUiObject::OnWidthChanged); }

void CView::SetHeight(int height) {
  Resize({size_.width, height}, kChangeHeight, &CUiObject::OnHeightChanged);
}

void CView::SetPosition(Point position) {
  SetX(position.x);
  SetY(position.y);
}

void CView::SetSize(Size size) {
  SetWidth(size.width);
  SetHeight(size.height);
}

void CView::SetFrame(const Rect& frame) {
  SetPosition(frame.origin());
  SetSize(frame.size());
}

void CView::Move(Point position, ChangeKind kind, void (CUiObject::*notify)()) {
  if (removed_) return;
  const Ref<CView> self(this);
  const bool moved = position != position_;
  if (moved) {
    position_ = position;
    Reposition();
  }
  FireChangeCallbacks(kind);
  if (listener_) (*listener_.*notify)();
  if (moved) NotifyParentOfGeometry();
}

void CView::SetOrigin(CView* origin) {
  origin_ = origin;
  Reposition();
}

void CView::Reposition() {
  if (scrolls_in_window_) {
    GetCompositor().InvalidateScroll(*this);
  } else {
    InvalidateBounds();
  }
  UpdateAbsolutePositions();
  RequestVisit();
  if (!scrolls_in_window_) InvalidateBounds();
  AfterPlacementChange();
}

void CView::UpdateAbsolutePositions() {
  const CView* origin = origin_ ? origin_.get() : parent_;
  const Point absolute = origin ? origin->absolute_ + position_ : position_;
  if (std::exchange(absolute_, absolute) != absolute) ForgetSubtreeArea();
  needs_visit_ = true;  // It may have entered or left the screen.
  for (CView& child : Children()) child.UpdateAbsolutePositions();
}

void CView::Resize(Size size, ChangeKind kind, void (CUiObject::*notify)()) {
  if (removed_) return;
  const Ref<CView> self(this);
  const bool resized = size != size_;
  SetComposed(size_, size);
  RunLayout();
  if (parent_) parent_->NotifyContentChanged();
  Realign();
  SetNeedsRender();
  FireChangeCallbacks(kind);
  if (listener_) (*listener_.*notify)();
  if (resized) NotifyParentOfGeometry();
  if (keep_inside_clip_) ScrollIntoView();
}

void CView::ScrollIntoView() {
  const CView* ancestor = parent_;
  while (ancestor && !ancestor->clip_children_) ancestor = ancestor->parent_;
  const Rect clip = ancestor ? ancestor->GetBounds() : GetCompositor().GetScreenRect();
  const Rect own = GetBounds();
  if (clip.Contains(own)) return;
  SetPosition(position_ + Point{ShiftInto(own.x, own.right(), clip.x, clip.right()),
                                ShiftInto(own.y, own.bottom(), clip.y, clip.bottom())});
}

void CView::NotifyParentOfGeometry() {
  if (parent_) parent_->SizeToContent();
  if (parent_ && !excluded_from_auto_size_) parent_->NotifyContentChanged();
}

void CView::SetHorizontalAlignment(Align alignment) {
  horizontal_alignment_ = alignment;
  Realign();
}

void CView::SetVerticalAlignment(Align alignment) {
  vertical_alignment_ = alignment;
  Realign();
}

void CView::Realign() {
  if (parent_ && horizontal_alignment_ != Align::kNone) {
    SetX(AlignedPosition(horizontal_alignment_, parent_->size_.width, size_.width, margin_.x));
  }
  if (parent_ && vertical_alignment_ != Align::kNone) {
    SetY(AlignedPosition(vertical_alignment_, parent_->size_.height, size_.height, margin_.y));
  }
  for (Ref<CView> child(first_child_); child; child = Ref<CView>(child->next_sibling_)) child->Realign();
}

void CView::SizeToContent() {
  if (!auto_size_ && !auto_width_ && !auto_height_) return;
  Size content;
  for (const CView& child : Children()) {
    if (!child.visible_) continue;
    content.width = std::max(content.width, child.position_.x + child.size_.width);
    content.height = std::max(content.height, child.position_.y + child.size_.height);
  }
  content.width += auto_width_padding_;
  if ((auto_size_ || auto_width_) && content.width != size_.width) SetWidth(content.width);
  if ((auto_size_ || auto_height_) && content.height != size_.height) SetHeight(content.height);
}

// Each child that a layout moves asks for the layout again. Serving those requests afterwards, all
// in one run, keeps the depth of the stack independent of the number of children.
template <typename Call>
void CView::CallLayout(Call call) {
  if (!layout_ || removed_) return;
  if (layout_running_) return call(*layout_);

  const Ref<CView> self(this);
  layout_running_ = true;
  layout_stale_ = false;
  call(*layout_);
  for (int run = 1; run < kMaxLayoutRuns && std::exchange(layout_stale_, false); ++run) {
    layout_->OnChildChanged(*this);
  }
  layout_running_ = false;
}

void CView::RunLayout() {
  if (layout_running_) {
    layout_stale_ = true;
    return;
  }
  CallLayout([this](CChildLayout& layout) { layout.OnChildChanged(*this); });
}

void CView::NotifyChildAdded(CView& child) {
  CallLayout([&](CChildLayout& layout) { layout.OnChildAdded(*this, child); });
}

void CView::NotifyContentChanged() {
  RunLayout();
  FireChangeCallbacks(kChangeContent);
}

void CView::AddChangeCallback(uint32_t mask, std::function<void()> callback) {
  change_callbacks_.push_back({mask, std::make_unique<CUpdateTask>(*this, std::move(callback))});
}

void CView::FireChangeCallbacks(ChangeKind kind) {
  for (const ChangeCallback& callback : change_callbacks_) {
    if (callback.mask & kind) callback.task->Schedule();
  }
}

}  // namespace ui
