/*
 * Keeps the tree of nodes linked: parents own their children, children point back, and a node
 * lists the WeakNodes that watch it, so that its end can set them to null.
 */
#include "setupapp/nodes/layout_node.h"

#include "setupapp/nodes/list_questions.h"
#include "setupapp/nodes/refresh.h"

namespace setupapp {

WeakNode& WeakNode::operator=(LayoutNode* node) {
  if (node_) std::erase(node_->watchers_, this);
  node_ = node;
  if (node_) node_->watchers_.push_back(this);
  return *this;
}

LayoutNode::LayoutNode(NODE_TYPE node_type) : type(node_type) {}

// Each assignment of null takes that pointer off watchers_, which ends the loop. The widgets go
// next, while the children, destroyed after this body, still exist.
LayoutNode::~LayoutNode() {
  while (!watchers_.empty()) *watchers_.back() = nullptr;
  DestroyNodeWidgets(*this);
}

LayoutNode& AppendChildNode(LayoutNode& parent, NodeTree child) {
  child->parent = &parent;
  return *parent.children.emplace_back(std::move(child));
}

void RemoveChildNode(LayoutNode& parent, const LayoutNode& child) {
  const auto place = std::ranges::find(parent.children, &child, &NodeTree::get);
  if (place == parent.children.end()) return;
  // Held until the function ends, so that the child is destroyed when `children` no longer
  // contains it.
  const NodeTree removed = std::move(*place);
  parent.children.erase(place);
}

LayoutNode* FindNodeById(const LayoutNode& node, uint32_t id) {
  for (const NodeTree& child : node.children) {
    if (child->id == id) return child.get();
    if (LayoutNode* found = FindNodeById(*child, id)) return found;
  }
  return nullptr;
}

void ForEachNode(LayoutNode& node, const std::function<void(LayoutNode&)>& visit) {
  visit(node);
  for (const NodeTree& child : node.children) ForEachNode(*child, visit);
}

}  // namespace setupapp
