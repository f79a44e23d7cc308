#include "setupapp/nodes/node_events.h"

#include "setupapp/nodes/pages.h"
#include "setupapp/nodes/refresh.h"
#include "setupapp/session/hot_keys.h"
#include "ui/core/application.h"

namespace setupapp {
namespace {

using namespace ui;

// Takes a copy of the handler, which may destroy its node. False when there is none.
template <typename Handler, typename... Args>
bool Call(Handler handler, Args&&... args) {
  if (handler) handler(args...);
  return static_cast<bool>(handler);
}

bool IsPage(const LayoutNode& node) {
  return node.type == NODE_TYPE_PAGE || node.type == NODE_TYPE_ANIMATED_PAGE;
}

// Whether the node had a handler of its own for the notification.
bool Deliver(LayoutNode& node, const Notification& notification) {
  const NodeItem& item = node.item;
  switch (notification.code) {
    case WIDGET_NOTIFY_ACTIVATE:
      if (item.on_change && notification.detail) return Call(item.on_change, notification.detail);
      return Call(item.on_activate, node);
    case WIDGET_NOTIFY_CANCEL:
      return Call(item.on_cancel);
    case WIDGET_NOTIFY_TIMER:
      if (&node.Root() == ShownPage()) Call(item.on_tick);
      return true;
    case WIDGET_NOTIFY_GROUP_FOCUS:
      // From a page, this code is the Up key.
      return !IsPage(node) && Call(item.on_focus, !notification.detail);
    case WIDGET_NOTIFY_FOCUS_IN:
    case WIDGET_NOTIFY_FOCUS_OUT:
      return Call(item.on_focus, notification.code == WIDGET_NOTIFY_FOCUS_IN);
    case WIDGET_NOTIFY_HOVER_IN:
    case WIDGET_NOTIFY_HOVER_OUT:
      return Call(item.on_hover, node, notification.code == WIDGET_NOTIFY_HOVER_IN);
    case WIDGET_NOTIFY_EDIT:
      return Call(item.on_edit);
    case WIDGET_NOTIFY_LABEL_CLICK:
      if (!item.control || !node.parent) return Call(item.on_activate, node);
      return FocusNode(*node.parent);
    case WIDGET_NOTIFY_PAGE_FOCUS:
      return true;
    default:
      return false;
  }
}

// A list box keeps Escape from its page, so the nearest ancestor that wants it is told here.
bool PassCancelUp(const LayoutNode& node) {
  return node.parent && (Call(node.parent->item.on_cancel) || PassCancelUp(*node.parent));
}

}  // namespace

void NodeEventHandler(UserData* user_data, Notification& notification) {
  const WeakNode node = static_cast<LayoutNode*>(user_data);
  if (!node) return;
  notification.handled = Deliver(*node, notification);
  if (!notification.handled && node) Call(node->item.on_key, notification);
  if (notification.handled || !node) return;

  if (notification.code == WIDGET_NOTIFY_CANCEL && node->type == NODE_TYPE_LIST_BOX) {
    notification.handled = PassCancelUp(*node);
  } else if (IsPage(*node) && node == ShownPage()) {
    DispatchGuiHotKey(GetUiApplication().GetKeyData());
  }
}

}  // namespace setupapp
