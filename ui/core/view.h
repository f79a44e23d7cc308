// The one node of the drawing tree: geometry, style and a cached layer. Its behaviour comes from
// its listener.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "uefi/base.h"
#include "ui/core/child_layout.h"
#include "ui/core/geometry.h"
#include "ui/core/layer.h"
#include "ui/core/ref.h"
#include "ui/core/ui_object.h"
#include "ui/core/weak_view.h"

class SkBitmap;
class SkCanvas;

namespace ui {

class CUpdateTask;

// A change callback runs when its mask shares a bit with the kind. The last two kinds are not
// single bits, so they also reach the masks that hold kChangeX, kChangeY or kChangePaint.
enum ChangeKind : uint32_t {
  kChangeX = 1,
  kChangeY = 2,
  kChangeWidth = 4,
  kChangeHeight = 8,
  kChangePaint = 16,
  kChangeRaised = 17,
  kChangeContent = 18,
};

// Four rows (red, green, blue, alpha) of four factors and an offset.
using ColourMatrix = std::array<float, 20>;

class CView final {
 public:
  // A view without a parent. Every other view is owned by its parent.
  static Ref<CView> CreateRoot();

  CView(const CView&) = delete;
  CView& operator=(const CView&) = delete;

  // ---- The tree. Children are drawn first to last.

  // Appends a view without a listener. It starts with this view's foreground colour.
  CView& AddChild();

  // Appends an element with its view, and tells the layout once the element is complete.
  template <typename Element, typename... Args>
  Element& Add(Args&&... args) {
    auto* element = new Element(*this, std::forward<Args>(args)...);  // Owned by its view.
    NotifyChildAdded(element->GetView());
    return *element;
  }

  // Takes `child` and its subtree off the screen for good, and clears every WeakView to them. They
  // are destroyed as soon as no KeepAlive holds them.
  void RemoveChild(CView& child);
  bool IsRemoved() const { return removed_; }

  CView* GetParent() const { return parent_; }
  CView* GetFirstChild() const { return first_child_; }
  CView* GetLastChild() const { return last_child_; }
  CView* GetNextSibling() const { return next_sibling_; }
  CView* GetPrevSibling() const { return prev_sibling_; }
  CUiObject* GetListener() const { return listener_.get(); }

  // `for (CView& child : view.Children())`; the body must not remove or reorder them.
  struct ChildRange {
    CView* view;
    ChildRange begin() const { return *this; }
    ChildRange end() const { return {nullptr}; }
    CView& operator*() const { return *view; }
    void operator++() { view = view->next_sibling_; }
    bool operator==(const ChildRange&) const = default;
  };
  ChildRange Children() const { return {first_child_}; }

  // Whether `view` is this view or lies below it.
  bool IsAncestorOf(const CView& view) const;

  void BringToFront();
  void SendToBack();
  // Puts this view just before `sibling`; does nothing when they have different parents.
  void PlaceBefore(CView& sibling);
  // Puts the given children into that order, after any that are not named.
  void ReorderChildren(std::span<CView* const> order);

  uint32_t GetId() const { return id_; }
  void SetId(uint32_t id) { id_ = id; }
  // Searches this view and its subtree, depth first.
  CView* FindViewById(uint32_t id);

  // ---- Geometry. X and Y are relative to the origin, which is usually the parent.

  int GetX() const { return position_.x; }
  int GetY() const { return position_.y; }
  int GetWidth() const { return size_.width; }
  int GetHeight() const { return size_.height; }
  Point GetPosition() const { return position_; }
  Size GetSize() const { return size_; }
  int GetAbsoluteX() const { return absolute_.x; }
  int GetAbsoluteY() const { return absolute_.y; }
  // In screen coordinates.
  Rect GetBounds() const { return Rect::At(absolute_, size_); }
  bool IsOnScreen() const;

  void SetX(int x);
  void SetY(int y);
  void SetWidth(int width);
  void SetHeight(int height);
  void SetPosition(Point position);
  void SetSize(Size size);
  void SetFrame(const Rect& frame);

  // Null pins the view to its parent. A view follows another origin when their ancestor moves.
  void SetOrigin(CView* origin);
  // The origin of the children that are added from now on.
  void SetChildOrigin(CView* origin) { child_origin_ = origin; }

  // Moves the view as little as possible into the nearest clipping ancestor, or onto the screen.
  void ScrollIntoView();
  // Does so whenever the view is resized.
  void SetKeepInsideClip(bool keep) { keep_inside_clip_ = keep; }
  // For the content of a scrolling window: when it moves, what the window showed is moved on the screen with
  // it where that gives the same pixels, and only the rest is composed.
  void SetScrollsInWindow(bool scrolls) { scrolls_in_window_ = scrolls; }

  // An aligned view keeps its place in its parent, a margin from the edge, when either is resized.
  void SetHorizontalAlignment(Align alignment);
  void SetVerticalAlignment(Align alignment);
  int GetHorizontalMargin() const { return margin_.x; }
  int GetVerticalMargin() const { return margin_.y; }
  void SetHorizontalMargin(int margin) { margin_.x = margin; }
  void SetVerticalMargin(int margin) { margin_.y = margin; }

  // An automatic size follows the visible children, or a label's text. Auto size means both axes.
  bool GetAutoSize() const { return auto_size_; }
  bool GetAutoWidth() const { return auto_width_; }
  bool GetAutoHeight() const { return auto_height_; }
  void SetAutoSize(bool on) { auto_size_ = on; }
  void SetAutoWidth(bool on) { auto_width_ = on; }
  void SetAutoHeight(bool on) { auto_height_ = on; }
  // Added to the width of the children.
  void SetAutoWidthPadding(int padding) { auto_width_padding_ = padding; }
  // Moving an excluded view does not run its parent's layout, and layouts pass over it.
  bool IsExcludedFromAutoSize() const { return excluded_from_auto_size_; }
  void SetExcludedFromAutoSize(bool excluded) { excluded_from_auto_size_ = excluded; }
  void SizeToContent();

  // Gives the view a layout, which it owns from now on, and runs it.
  template <typename Layout>
  Layout& SetLayoutOwner(std::unique_ptr<Layout> layout) {
    Layout& owner = *layout;
    layout_ = std::move(layout);
    RunLayout();
    return owner;
  }
  CChildLayout* GetLayoutOwner() const { return layout_.get(); }
  // Runs the layout, if there is one. Use this rather than calling the layout itself.
  void RunLayout();
  // Runs the layout and fires kChangeContent.
  void NotifyContentChanged();

  // Runs `callback` from the update list, once a pass, after changes of a kind in `mask`.
  void AddChangeCallback(uint32_t mask, std::function<void()> callback);

  // ---- Appearance.

  bool IsVisible() const { return visible_; }
  void SetVisible(bool visible);
  // Whether this view and all its ancestors are visible.
  bool IsShown() const;

  // Multiplies into the alpha of the subtree. Costs no repaint.
  uint8_t GetAlpha() const { return alpha_; }
  void SetAlpha(uint8_t alpha);

  Colour GetBackgroundColor() const { return background_; }
  Colour GetForegroundColor() const { return foreground_; }
  void SetBackgroundColor(Colour colour);
  void SetForegroundColor(Colour colour);

  bool GetClipChildren() const { return clip_children_; }
  void SetClipChildren(bool clip);

  // Turns the subtree clockwise, in degrees, about a pivot given in view coordinates.
  int GetRotation() const { return rotation_; }
  Point GetRotationPivot() const { return pivot_; }
  void SetRotation(int degrees);
  void SetRotationPivot(Point pivot);

  // Recolours the view's own layer as it is composed.
  const std::optional<ColourMatrix>& GetColorMatrix() const { return colour_matrix_; }
  void SetColorMatrix(const std::optional<ColourMatrix>& matrix);

  // Magnifies the picture and what the listener paints, within the same bounds.
  void SetScale(float scale);
  // A repaint draws over what the layer holds instead of starting from a clear one.
  void SetKeepLayerContent(bool keep) { keep_layer_content_ = keep; }

  // Read by the listener's Paint.
  bool GetDrawShadow() const { return draw_shadow_; }
  bool GetDrawFill() const { return draw_fill_; }
  bool GetDrawBorder() const { return draw_border_; }
  void SetDrawShadow(bool draw);
  void SetDrawFill(bool draw);
  void SetDrawBorder(bool draw);

  // The picture is stretched over the view while it is shown. With id 0, `name` is a firmware
  // file; otherwise it is a picture package.
  void SetImageById(const EFI_GUID& name, uint16_t id);
  // Copies raw pixels of the view's size into the image cache under `key`.
  void SetImageFromMemory(std::span<const uint8_t> pixels, const EFI_GUID& key);
  // Null without a picture. The image cache owns it.
  const SkBitmap* GetImageInfo() const { return image_; }
  bool IsImageShown() const { return image_shown_; }
  void SetImageShown(bool shown);

  // Has the layer repainted in the next pass.
  void SetNeedsRender();
  // Has the screen composed again wherever this subtree draws. The setters do so themselves.
  void InvalidateBounds() const;
  // Repaints the changed views of this subtree, and drops the layers of those out of sight.
  void Render(const Rect& screen);
  const CLayer& GetLayer() const { return layer_; }
  // The ancestor whose layer holds this view's ink, or null while the view has a layer of its own.
  const CView* GetInkHost() const { return ink_host_; }
  // In screen coordinates, around the ink of every layer of the visible subtree, within the views that clip
  // their children; all of the plane where a view of it is turned. Kept until something in the subtree
  // changes, so that composing can pass over a subtree far from the part of the screen that it builds.
  const Rect& GetSubtreeArea() const;

  // ---- Input.

  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool IsPointerEnabled() const { return pointer_enabled_; }
  void SetPointerEnabled(bool enabled) { pointer_enabled_ = enabled; }
  bool IsFocusable() const { return focusable_; }
  void SetFocusable(bool focusable) { focusable_ = focusable; }
  // While it has the focus, a redirected view's keys go to the next entry of the focus chain.
  bool IsKeyRedirected() const { return key_redirected_; }
  void SetKeyRedirected(bool redirected) { key_redirected_ = redirected; }

  // The topmost descendant at a screen position, else this view if it is there.
  CView* HitTest(Point at, bool pointer_enabled_only = true);

  // The first (last) visible, enabled, focusable element at or after (before) `start` among its
  // siblings, looking into focus delegates and children. `start` may be null.
  static CView* FindFirstFocusable(CView* start);
  static CView* FindLastFocusable(CView* start);

  // The view that takes the focus in place of this one: usually the child that had it last.
  CView* GetFocusDelegate() const { return focus_delegate_; }
  void SetFocusDelegate(CView* view) { focus_delegate_ = view; }

  // With marking enabled, moves the mark to the end of the chain of focus delegates.
  void UpdateMarkedView();
  void SetMarkingEnabled(bool enabled) { marking_enabled_ = enabled; }
  bool IsMarked() const { return marked_; }

  // ---- Events. They reach the listener, which is kept alive while it handles them.

  void SendEvent(WIDGET_EVENT event);
  void SendEventToListenerAncestor(WIDGET_EVENT event);
  // To this view and its whole subtree, parents first.
  void BroadcastEvent(WIDGET_EVENT event);
  bool DispatchKey(engine::KeyAction key);
  void NotifyFocusIn();
  void NotifyFocusOut();
  void OnTimer();

  // Without a listener, these go on to the parent.
  void OnPointerDown(const PointerEvent& event);
  void OnPointerUp(const PointerEvent& event);
  void OnPointerUpOutside(const PointerEvent& event);
  void OnPointerHover(const PointerEvent& event);
  void OnPointerLeave(const PointerEvent& event);
  // Without a listener, these end here.
  void OnClick(const PointerEvent& event);
  void OnTertiaryPress(const PointerEvent& event);
  void OnPointerDrag(const PointerEvent& event);

 private:
  friend class CUiObject;
  friend class Ref<CView>;
  friend class WeakView;

  struct ChangeCallback {
    uint32_t mask;
    std::unique_ptr<CUpdateTask> task;
  };

  CView();
  ~CView();
  void AddRef() { ++references_; }
  void Release();

  void Link(CView& child, CView* before);
  void MoveChild(CView& child, CView* before);
  void Unlink(CView& child);
  void Retire();
  void NotifyChildAdded(CView& child);
  template <typename Call>
  void CallLayout(Call call);

  void Move(Point position, ChangeKind kind, void (CUiObject::*notify)());
  void Resize(Size size, ChangeKind kind, void (CUiObject::*notify)());
  void UpdateAbsolutePositions();
  void Reposition();
  void Realign();
  void NotifyParentOfGeometry();
  void FireChangeCallbacks(ChangeKind kind);

  // Changes a property that decides what the view's own layer holds.
  template <typename T>
  void SetPainted(T& property, T value) {
    if (std::exchange(property, value) != value) SetNeedsRender();
  }
  // Changes a property that decides how the subtree's layers are put on the screen.
  template <typename T>
  void SetComposed(T& property, T value) {
    if (property == value) return;
    InvalidateBounds();
    property = value;
    ForgetSubtreeArea();
    InvalidateBounds();
    AfterPlacementChange();
  }
  // For this view and every ancestor, whose areas hold this one's.
  void ForgetSubtreeArea();
  void RequestVisit();
  void Repaint();
  void ReleaseLayers();
  bool MayHostInk() const;
  void DrawChildrenIntoLayer();
  bool IsDrawableIntoAncestor() const;
  bool DrawInto(CView& host, SkCanvas& canvas, const Rect& room);
  bool HasChildDrawnInto(const CView& host) const;
  // Gives the subtree, which another view's layer held, layers of its own again.
  void Unfold();
  // The view whose layer holds, or could hold, what is drawn below this one.
  CView* HostOfInkBelow();
  // After a change to the children, or to how the view is placed and composed.
  void RepaintHostOfInkBelow();
  void AfterPlacementChange();

  template <typename Result, typename... Params, typename... Args>
  Result Tell(Result (CUiObject::*handler)(Params...), const Args&... args);
  void Bubble(void (CUiObject::*handler)(const PointerEvent&), const PointerEvent& event);
  CView* NearestWithListener();
  void SetMarked(bool marked);

  int references_ = 0;
  bool removed_ = false;
  WeakView* weak_pointers_ = nullptr;
  CView* parent_ = nullptr;
  CView* first_child_ = nullptr;
  CView* last_child_ = nullptr;
  CView* next_sibling_ = nullptr;
  CView* prev_sibling_ = nullptr;
  std::unique_ptr<CUiObject> listener_;
  uint32_t id_ = 0;

  Point position_;
  Point absolute_;
  Size size_;
  Point margin_;
  WeakView origin_;
  WeakView child_origin_;
  int auto_width_padding_ = 0;
  bool keep_inside_clip_ = false;
  bool scrolls_in_window_ = false;
  Align horizontal_alignment_ = Align::kNone;
  Align vertical_alignment_ = Align::kNone;
  bool auto_size_ = false;
  bool auto_width_ = false;
  bool auto_height_ = false;
  bool excluded_from_auto_size_ = false;
  bool layout_running_ = false;
  bool layout_stale_ = false;
  std::unique_ptr<CChildLayout> layout_;
  std::vector<ChangeCallback> change_callbacks_;

  CLayer layer_;
  mutable std::optional<Rect> subtree_area_;
  bool changed_ = true;          // The layer is out of date.
  CView* ink_host_ = nullptr;    // Cleared when the view leaves the host or the host lets it go.
  bool hosts_children_ = false;  // Some children are drawn into this view's layer.
  bool needs_visit_ = false;     // Render has work in this subtree.
  bool visible_ = true;
  uint8_t alpha_ = kOpaque;
  Colour background_ = kTransparent;
  Colour foreground_ = kBlack;
  int rotation_ = 0;
  Point pivot_;
  bool clip_children_ = false;
  bool draw_shadow_ = false;
  bool draw_fill_ = true;
  bool draw_border_ = true;
  bool image_shown_ = false;
  const SkBitmap* image_ = nullptr;
  float scale_ = 1;
  bool keep_layer_content_ = false;
  std::optional<ColourMatrix> colour_matrix_;

  bool enabled_ = false;
  bool pointer_enabled_ = false;
  bool focusable_ = false;
  bool key_redirected_ = false;
  bool marking_enabled_ = false;
  bool marked_ = false;
  WeakView focus_delegate_;
  WeakView marked_view_;
};

}  // namespace ui
