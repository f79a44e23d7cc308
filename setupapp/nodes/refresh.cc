#include "setupapp/nodes/refresh.h"

#include "setupapp/nodes/node_events.h"
#include "setupapp/nodes/pages.h"
#include "setupapp/nodes/widget_factory.h"
#include "ui/core/application.h"
#include "ui/core/focus_chain.h"
#include "ui/core/screen.h"

namespace setupapp {
namespace {

using ui::WidgetState;

// Marks the views whose widget has a node as its user data. The parts of a widget have that widget instead.
// It is one bit of the view's id, as a re-orderable list keeps its rows' ids in the low ones.
constexpr uint32_t kIsNodeView = 1u << 31;

// Null while the parent has no widget.
ui::CView* ParentViewOf(const LayoutNode& node) {
  if (!node.parent) return &ui::GetUiScreen().GetContentView();
  ui::CWidgetBase* widget = node.parent->widget();
  return widget && widget->GetContentView() ? widget->GetContentView() : node.parent->view.get();
}

void BindNodeWidget(LayoutNode& node, ui::CWidgetBase& widget) {
  widget.GetView().SetId(widget.GetView().GetId() | kIsNodeView);
  widget.SetUserData(&node);
  widget.ApplyProperties(node.properties.ScaledToScreen());
  widget.SetEventCallback(NodeEventHandler);
  widget.SetState(WidgetState::kNormal);
}

WidgetState StateOf(const LayoutNode& node) {
  return node.widget() ? node.widget()->GetState() : WidgetState::kNormal;
}

void RefreshNodeModel(const NodeItem& item, ui::CWidgetBase& widget) {
  if (item.value_kind) widget.SetValueKind(item.value_kind);
  if (item.model_kind) widget.SetModelKind(item.model_kind);
  if (item.model) widget.SetModel(item.model());
}

void RefreshNodeWidget(LayoutNode& node, ui::CWidgetBase& widget) {
  const NodeItem& item = node.item;
  const WidgetState state = item.state ? item.state() : WidgetState::kNormal;
  // A hidden node stays dirty until it is shown.
  if (state != WidgetState::kHidden) {
    const Dirty level = std::exchange(node.dirty, Dirty::kClean);
    if (level >= Dirty::kValue) RefreshNodeModel(item, widget);
    if (level >= Dirty::kLabel && item.value) {
      ui::WidgetValue value = item.value();
      const bool new_model = level >= Dirty::kValue && item.model_kind;
      if (value && (new_model || value != widget.GetValue())) widget.SetValue(std::move(value));
    }
  }
  if (state != widget.GetState()) widget.SetState(state);
}

void RefreshSubtree(LayoutNode& node) {
  if (node.dirty == Dirty::kRebuild) DestroyNodeWidgets(node);
  if (!node.view) CreateNodeWidgets(node);
  if (node.dirty != Dirty::kClean && node.widget()) RefreshNodeWidget(node, *node.widget());
  if (StateOf(node) == WidgetState::kHidden) return;
  for (const NodeTree& child : node.children) RefreshSubtree(*child);
}

bool AreAncestorsActive(const LayoutNode& node) {
  return !node.parent || (StateOf(*node.parent) == WidgetState::kNormal && AreAncestorsActive(*node.parent));
}

void JoinFocusChain(const LayoutNode& node, bool enabled) {
  if (!node.view) return;
  enabled = enabled && StateOf(node) == WidgetState::kNormal;
  if (node.view->IsFocusable()) ui::GetFocusChain().Add(*node.view, enabled);
  for (const NodeTree& child : node.children) JoinFocusChain(*child, enabled);
}

}  // namespace

LayoutNode* FindNodeOfView(const ui::CView* view) {
  while (view && !(view->GetId() & kIsNodeView)) view = view->GetParent();
  return view ? static_cast<LayoutNode*>(ui::WidgetOf(view)->GetUserData()) : nullptr;
}

void CreateNodeWidgets(LayoutNode& node) {
  if (!node.view) {
    ui::CView* parent = ParentViewOf(node);
    if (!parent) return;
    node.view = &CreateNodeWidget(node.type, *parent);
    node.dirty = Dirty::kValue;
    if (ui::CWidgetBase* widget = node.widget()) BindNodeWidget(node, *widget);
  }
  for (const NodeTree& child : node.children) CreateNodeWidgets(*child);
}

void DestroyNodeWidgets(LayoutNode& node) {
  if (!node.view) return;
  // A widget that is handling an event lives on until it has finished, and must not report to a dead node.
  ForEachNode(node, [](LayoutNode& part) {
    if (ui::CWidgetBase* widget = part.widget()) widget->SetUserData(nullptr);
  });
  node.view->GetParent()->RemoveChild(*node.view);
}

void RefreshNodeTree(LayoutNode& node) {
  if (!node.view && !(node.parent && node.parent->view)) return;
  const WeakNode focused = FocusedNode();
  RefreshSubtree(node);
  if (&node.Root() != ShownPage()) return;

  JoinFocusChain(node, AreAncestorsActive(node));
  if (!node.parent) ui::GetFocusChain().SetKeyView(node.view);
  if (focused && !FocusedNode()) FocusNode(*focused);  // It has a new widget.
}

void MarkNodeTextsDirty(LayoutNode& node) {
  ForEachNode(node, [](LayoutNode& part) { part.MarkDirty(Dirty::kValue); });
}

void RefreshMainPageTexts() {
  for (const ui::CView& view : ui::GetUiScreen().GetContentView().Children()) {
    if (LayoutNode* page = FindNodeOfView(&view)) MarkNodeTextsDirty(*page);
  }
}

void UpdateNodes(LayoutNode& node) {
  MarkNodeTextsDirty(node);
  RefreshNodeTree(node);
}

void ApplyNodeProperties(LayoutNode& node, const ui::PropertyList& properties) {
  for (const ui::WIDGET_PROPERTY& property : properties) node.properties.Set(property);
  ui::CWidgetBase* widget = node.widget();
  if (!widget) return;
  widget->ApplyProperties(node.properties.ScaledToScreen());
  // The widget has gone back to the text of its style.
  if (node.item.value && widget->GetValue()) widget->SetValue(widget->GetValue());
  widget->UpdateColours();
}

void SetNodeState(LayoutNode& node, WidgetState state) {
  node.item.state = [state] { return state; };
  node.MarkDirty(Dirty::kState);
  RefreshNodeTree(node);
}

bool IsPointerBusy() {
  const ui::CMousePointerSource* source = ui::GetUiApplication().GetPointerSource();
  return source && source->GetMouse().IsActive(&source->GetMouse());
}

bool FocusNode(LayoutNode& node) {
  if (!node.view || StateOf(node) != WidgetState::kNormal || !AreAncestorsActive(node)) return false;
  ui::CView* view =
      node.view->IsFocusable() ? node.view.get() : ui::CView::FindFirstFocusable(node.view->GetFirstChild());
  ui::GetFocusChain().SetFocus(view);
  return view != nullptr;
}

LayoutNode* FocusedNode() {
  return FindNodeOfView(ui::GetFocusChain().Navigate(ui::CFocusChain::Step::kFocused));
}

}  // namespace setupapp
