// What widgets tell their ancestors (events) and the setup application (notifications).
#pragma once

#include <cstdint>
#include <functional>

#include "engine/textscreen/key_actions.h"
#include "ui/core/ui_object.h"
#include "ui/widgets/value.h"

namespace ui {

// An event goes from a widget to the nearest ancestor that has a listener, which may pass it on.
enum WIDGET_EVENT : uint32_t {
  WIDGET_EVENT_LAYOUT_CHANGED,
  WIDGET_EVENT_NAV_LEFT,
  WIDGET_EVENT_NAV_RIGHT,
  WIDGET_EVENT_NAV_UP,
  WIDGET_EVENT_NAV_DOWN,
  WIDGET_EVENT_NAV_NEXT,
  WIDGET_EVENT_PAGE_UP,
  WIDGET_EVENT_PAGE_DOWN,
  WIDGET_EVENT_HOME,
  WIDGET_EVENT_END,
  WIDGET_EVENT_SHOW_FOCUSED,  // scroll the focused view into sight
  WIDGET_EVENT_FOCUS_IN,
  WIDGET_EVENT_FOCUS_OUT,
  WIDGET_EVENT_POINTER_ENTERED,
  WIDGET_EVENT_POINTER_LEFT,
  WIDGET_EVENT_DROPDOWN_CLOSED,
  // These two are broadcast downwards, to the nodes of a tree.
  WIDGET_EVENT_COLLAPSE_ALL,
  WIDGET_EVENT_EXPAND_ALL,
};

// A key that a widget hands to the application has its action as the code, so that Enter arrives as
// WIDGET_NOTIFY_ACTIVATE and Escape as WIDGET_NOTIFY_CANCEL.
enum WIDGET_NOTIFY : uint32_t {
  WIDGET_NOTIFY_GROUP_FOCUS = 3,  // no detail when a group gains the focus, kGroupFocusLost when it loses it
  WIDGET_NOTIFY_ACTIVATE = 9,     // from a value widget, the detail is the new value
  WIDGET_NOTIFY_CANCEL = 13,
  WIDGET_NOTIFY_TIMER = 23,
  WIDGET_NOTIFY_FOCUS_IN = 26,
  WIDGET_NOTIFY_FOCUS_OUT = 27,
  WIDGET_NOTIFY_HOVER_IN = 28,
  WIDGET_NOTIFY_HOVER_OUT = 29,
  WIDGET_NOTIFY_PAGE_FOCUS = 30,
  WIDGET_NOTIFY_EDIT = 31,
  WIDGET_NOTIFY_LABEL_CLICK = 32,
};

inline constexpr uint64_t kGroupFocusLost = 3;

constexpr WIDGET_NOTIFY NotifyCodeOf(engine::KeyAction key) { return static_cast<WIDGET_NOTIFY>(key); }

// The base of whatever a widget stands for. The widget only hands it back to the callback.
struct UserData {};

// The callback may answer in `detail` and `handled`.
struct Notification {
  WIDGET_NOTIFY code;
  WidgetValue detail = {};
  UserData* focused = nullptr;  // WIDGET_NOTIFY_PAGE_FOCUS: of the widget that has the focus
  bool handled = false;         // the callback used the key
};

using EventCallback = std::function<void(UserData* user_data, Notification& notification)>;

}  // namespace ui
