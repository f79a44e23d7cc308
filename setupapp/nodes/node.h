// The words in which a page is written, as one nested table:
//
//   Node(NODE_TYPE_PAGE, {Frame(0, 0, 1024, 768)}).OnCancel(ShowCurrentPage).Holding({
//       Label(STR_TITLE, {At(225, 239), Width(600), FontSize(18)}),
//       Button(STR_BUTTON_OK, Confirm, {Frame(520, 534, 130, 35)}),
//   })
//
// The styles of one expression are all on the stack at once, so a large page has a function for each area.
#pragma once

#include <initializer_list>
#include <string>

#include "setupapp/nodes/layout_node.h"
#include "ui/widgets/style.h"

namespace setupapp {

using Action = std::function<void()>;

// A string of the driver's own, a fixed text, or a function that gives either. It is read anew at each
// refresh, so it follows the language.
class NodeText {
 public:
  NodeText(EFI_STRING_ID id);
  NodeText(std::u16string text);
  NodeText(const char16_t* text) : NodeText(std::u16string(text)) {}
  template <std::invocable Function>
  NodeText(Function function) : get_([function] { return NodeText(function())(); }) {}

  std::u16string operator()() const { return get_(); }

 private:
  std::function<std::u16string()> get_;
};

// A node under construction. It turns into the NodeTree that owns the result.
class [[nodiscard]] Node {
 public:
  // Widgets that a user can work take the focus, unless their style says Focusable(false).
  explicit Node(NODE_TYPE type, ui::PropertyList style = {});
  operator NodeTree() && { return std::move(node_); }

  // Appends children.
  Node Holding(std::initializer_list<Node> children) &&;
  Node Holding(std::vector<Node> children) &&;
  // Adds to the style, or overrides it.
  Node Styled(const ui::PropertyList& style) &&;
  // For FindNodeById; not 0.
  Node Id(uint32_t id) &&;
  // Stores the node's address, for code that needs it often.
  Node Into(WeakNode& pointer) &&;
  Node Kind(PageKind kind) &&;

  // ---- What it shows. The functions run at each refresh that the node is dirty enough for.

  Node Text(NodeText text, ui::VALUE_KIND kind = ui::VALUE_KIND_STRING) &&;
  Node Value(ui::VALUE_KIND kind, std::function<ui::WidgetValue()> value) &&;
  Node Model(ui::MODEL_KIND kind, std::function<ui::ValueModel()> model = {}) &&;
  // Value and model of a selector or list box, of a number field and of a text field.
  Node Options(std::function<std::vector<std::u16string>()> options, std::function<size_t()> selected) &&;
  Node Number(ui::VALUE_KIND kind, std::function<uint64_t()> number,
              std::function<ui::NumberRange()> range) &&;
  Node EditableText(NodeText text, uint16_t maximum_length, ui::VALUE_KIND kind = ui::VALUE_KIND_STRING) &&;
  // What lies inside a hidden or disabled node cannot be focused; inside a hidden one nothing is refreshed.
  Node State(std::function<ui::WidgetState()> state) &&;
  Node ShownIf(std::function<bool()> shown) &&;
  // TickNodeRefresh reads the text or the question again after so many ticks.
  Node RefreshEvery(uint8_t ticks) &&;

  // ---- What it does.

  // A click or Enter. The second form gets the node, to place a popup at.
  Node OnActivate(Action action) &&;
  Node OnActivate(std::function<void(LayoutNode&)> action) &&;
  // The user gave the widget a new value: a number, an option's index, a text or an order of rows.
  Node OnChange(std::function<void(const ui::WidgetValue&)> handler) &&;
  // Escape, in a list box or anywhere inside a page. A root without this hands Escape to EscapeKey.
  Node OnCancel(Action action) &&;
  // Of the page on show: once a second for its root, or after the TickPeriod of a page's style.
  Node OnTick(Action action) &&;
  // Typing has begun in an edit field.
  Node OnEdit(Action action) &&;
  // Of a setup item, or of a placement container for all that is in it.
  Node OnFocus(std::function<void(bool gained)> handler) &&;
  // Switches HoverNotify on.
  Node OnHover(std::function<void(LayoutNode&, bool entered)> handler) &&;
  // Any other notification: a key that nothing inside a page used, or one typed into a password field. Unless
  // it is marked as handled, a key that reaches the root goes on to the function keys.
  Node OnKey(std::function<void(ui::Notification&)> handler) &&;

  // For what the words above do not reach.
  LayoutNode* operator->() const { return node_.get(); }

 private:
  mutable NodeTree node_;  // The elements of an initializer list are constant, yet give their node away.
};

// White text, as high as it needs to be unless the style gives a height.
Node Label(NodeText text, const ui::PropertyList& style);
// An area of one colour or with a picture.
Node Panel(const ui::PropertyList& style);
// A setup item with a caption and no look of its own.
Node Item(NodeText caption, const ui::PropertyList& style);
// The outlined button of all dialogs.
Node Button(NodeText caption, Action action, const ui::PropertyList& style);
// Darkens the page behind a dialog.
Node Dimmer();

// The look of the list boxes in popups.
extern const std::span<const ui::WIDGET_PROPERTY> kPopupListStyle;

}  // namespace setupapp
