// Bringing widgets up to date with their nodes: mark what may have changed, then refresh the tree.
#pragma once

#include "setupapp/nodes/layout_node.h"

namespace setupapp {

// Creates and binds the widgets that the subtree lacks. A root's go in front of all pages.
void CreateNodeWidgets(LayoutNode& node);
// Leaves the nodes as they are, to get new widgets later.
void DestroyNodeWidgets(LayoutNode& node);

// Does for each node what its dirty level asks, and gives new children their widgets. Does nothing for a
// tree that has not been shown yet.
void RefreshNodeTree(LayoutNode& node);

// Marks every text, value, model and state of the subtree as out of date.
void MarkNodeTextsDirty(LayoutNode& node);
// The same for all pages, as after a change of language or of many values.
void RefreshMainPageTexts();

// MarkNodeTextsDirty, then RefreshNodeTree: what a page calls when its state has changed.
void UpdateNodes(LayoutNode& node);

// Adds to the node's style, and shows the result at once.
void ApplyNodeProperties(LayoutNode& node, const ui::PropertyList& properties);
// Shows, disables or hides the node at once, in place of any state function.
void SetNodeState(LayoutNode& node, ui::WidgetState state);

// While the pointer moves, slow readings of the hardware wait, or it would stutter.
bool IsPointerBusy();

// Gives the focus to the node, or else to the first thing in it that takes it. False when nothing does.
bool FocusNode(LayoutNode& node);
// Null when nothing has the focus.
LayoutNode* FocusedNode();

}  // namespace setupapp
