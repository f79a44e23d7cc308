// Widgets bound to values as a page would bind them, under a stand-in for the setup application.
#pragma once

#include "tests/host/ui/containers/container_fixture.h"
#include "ui/upcalls.h"

namespace ui {

// What the widgets have asked of the application.
struct ApplicationLog {
  std::optional<KeyboardMode> keyboard;
  std::vector<UserData*> invalid_range_boxes;
  int line_limit_boxes = 0;
};
inline ApplicationLog application;

class WidgetTest : public ContainerTest {
 protected:
  static void Bind(CWidgetBase& widget, VALUE_KIND kind, WidgetValue value, ValueModel model = {}) {
    widget.SetModel(std::move(model));
    widget.SetValueKind(kind);
    widget.SetValue(std::move(value));
  }

  // On the screen, bound, listened to and focused.
  template <typename Widget>
  Widget& Show(PropertyList properties, VALUE_KIND kind, WidgetValue value, ValueModel model = {}) {
    properties.Set(Focusable());
    Widget& widget = Make<Widget>(content, properties);
    Bind(widget, kind, std::move(value), std::move(model));
    Focus(&widget.GetView());
    Listen(widget);
    Settle();
    return widget;
  }

  // The numeric details of the activations since the last call.
  std::vector<int64_t> Activations() {
    std::vector<int64_t> details;
    for (const Notification& notification : std::exchange(heard, {})) {
      if (notification.code == WIDGET_NOTIFY_ACTIVATE) details.push_back(notification.detail.number());
    }
    return details;
  }
};

}  // namespace ui
