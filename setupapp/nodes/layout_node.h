// The tree that describes a page. It outlives its widgets, which are made when it is first shown. Pages
// write their trees with setupapp/nodes/node.h.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/browser/special_controls.h"
#include "ui/widgets/widget_base.h"

namespace engine {
struct CONTROL_RECORD;
}

namespace setupapp {

enum NODE_TYPE : uint8_t {
  NODE_TYPE_LABEL,
  NODE_TYPE_SETUP_ITEM,
  NODE_TYPE_SWITCH,
  NODE_TYPE_LIST_BOX,
  NODE_TYPE_STATE_PICTURE,
  NODE_TYPE_VALUE_EDIT,
  NODE_TYPE_VIEW,  // a screen-sized view without a widget
  NODE_TYPE_OPTION,
  NODE_TYPE_DIAL_GAUGE,
  NODE_TYPE_DATE,
  NODE_TYPE_TIME,
  NODE_TYPE_PROGRESS,
  NODE_TYPE_SELECTABLE_ITEM,
  NODE_TYPE_TEXT_INPUT,
  NODE_TYPE_CLOCK,
  NODE_TYPE_FAN_PROFILE,
  NODE_TYPE_CENTRED_LABEL,
  NODE_TYPE_SEPARATOR,
  NODE_TYPE_PICTURE,
  NODE_TYPE_STATE_IMAGE,
  NODE_TYPE_STATE_TOGGLE,
  NODE_TYPE_BUTTON,

  NODE_TYPE_PAGE,
  NODE_TYPE_VERTICAL_LIST,
  NODE_TYPE_HORIZONTAL_LIST,
  NODE_TYPE_PLACEMENT,
  NODE_TYPE_SLIDE_PANEL,
  NODE_TYPE_LAYOUT,
  NODE_TYPE_SCROLL_LAYOUT,
  NODE_TYPE_TREE_NODE,
  NODE_TYPE_FAN_CURVE,
  NODE_TYPE_ANIMATED_PAGE,
  NODE_TYPE_VELK_SETUP_PAGE,
};

// What the next refresh does for a node. Each level includes those before it.
enum class Dirty : uint8_t {
  kClean,
  kState,    // normal, disabled or hidden
  kLabel,    // the text or value, if it is not the one shown
  kValue,    // the model, the value and whether it takes the focus
  kRebuild,  // new widgets for the whole subtree
};

// What the rest of the setup must know about a page.
enum class PageKind : uint8_t {
  kPlain,
  kAdvancedMode,
  kKyMode,
  kWithKeyboard,  // the on-screen keyboard stays up over it
};

struct LayoutNode;

// What a node shows and does. Every function may be missing. There are no kinds of item: how a page's own
// fields are read, clamped and stored, and what its buttons, Escape and ticks do, is in that page's file.
// A handler may rebuild or destroy its own page.
struct NodeItem {
  ui::VALUE_KIND value_kind = ui::VALUE_KIND_NONE;
  ui::MODEL_KIND model_kind = ui::MODEL_KIND_NONE;
  std::function<ui::WidgetValue()> value;  // when it gives none, the widget keeps what it shows
  std::function<ui::ValueModel()> model;
  std::function<ui::WidgetState()> state;

  std::function<void(LayoutNode&)> on_activate;
  std::function<void(const ui::WidgetValue&)> on_change;
  std::function<void()> on_cancel;
  std::function<void()> on_tick;
  std::function<void()> on_edit;
  std::function<void(bool gained)> on_focus;
  std::function<void(LayoutNode&, bool entered)> on_hover;
  std::function<void(ui::Notification&)> on_key;

  // Of a question's row and its parts.
  const engine::CONTROL_RECORD* control = nullptr;
  // In page ticks; see TickNodeRefresh.
  uint8_t refresh_countdown = 0;
  uint8_t refresh_interval = 0;
};

// A pointer that turns null when its node is destroyed.
class WeakNode {
 public:
  WeakNode(LayoutNode* node = nullptr) { *this = node; }
  WeakNode(const WeakNode& other) : WeakNode(other.node_) {}
  WeakNode& operator=(const WeakNode& other) { return *this = other.node_; }
  WeakNode& operator=(LayoutNode* node);
  ~WeakNode() { *this = nullptr; }

  LayoutNode* operator->() const { return node_; }
  operator LayoutNode*() const { return node_; }

 private:
  LayoutNode* node_ = nullptr;
};

// Owns a node. Dropping it frees the subtree and takes its widgets off the screen.
using NodeTree = std::unique_ptr<LayoutNode>;

struct LayoutNode : ui::UserData {
  explicit LayoutNode(NODE_TYPE node_type);
  ~LayoutNode();
  LayoutNode(const LayoutNode&) = delete;
  LayoutNode& operator=(const LayoutNode&) = delete;

  // Null while the node has no widget. `Widget` must be the class of the node's type, or a base of it.
  template <typename Widget = ui::CWidgetBase>
  Widget* widget() const {
    return static_cast<Widget*>(ui::WidgetOf(view));
  }

  LayoutNode& Root() { return parent ? parent->Root() : *this; }
  // Never lowers the level.
  void MarkDirty(Dirty level) { dirty = std::max(dirty, level); }

  const NODE_TYPE type;
  uint32_t id = 0;
  Dirty dirty = Dirty::kValue;
  ui::PropertyList properties;  // for 1024 x 768
  NodeItem item;

  ui::WeakView view;
  LayoutNode* parent = nullptr;
  std::vector<NodeTree> children;

  // Of a root: what page it is, and where the focus was when another page was shown.
  PageKind page_kind = PageKind::kPlain;
  WeakNode last_focus;

  // Of the row for one element of a list question: the copy of the question that the row stands for.
  std::unique_ptr<engine::ListElement> element;

 private:
  friend class WeakNode;
  std::vector<WeakNode*> watchers_;
};

// The child gets its widgets at the next refresh.
LayoutNode& AppendChildNode(LayoutNode& parent, NodeTree child);
// Destroys the child, if it is one.
void RemoveChildNode(LayoutNode& parent, const LayoutNode& child);

// The first descendant with that id, depth first; null when there is none.
LayoutNode* FindNodeById(const LayoutNode& node, uint32_t id);
// The node of `view` or of its nearest ancestor that has one. `view` may be null.
LayoutNode* FindNodeOfView(const ui::CView* view);

// The node and then its descendants. `visit` must not add or remove any.
void ForEachNode(LayoutNode& node, const std::function<void(LayoutNode&)>& visit);

}  // namespace setupapp
