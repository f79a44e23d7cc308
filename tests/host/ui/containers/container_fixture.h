// Builds trees of containers around the plainest widget that can have the focus.
#pragma once

#include <gmock/gmock.h>

#include "tests/support/ui_fixture.h"
#include "ui/containers/container.h"
#include "ui/widgets/reactive_widget.h"
#include "ui/widgets/style.h"

namespace ui {

using namespace style;
using testing::ElementsAre;
using testing::IsEmpty;

class ContainerTest : public UiTest {
 protected:
  // Styled, active and in the focus chain, as a page builder would leave it.
  template <typename Widget>
  static Widget& Make(CView& parent, const PropertyList& properties) {
    Widget& widget = parent.Add<Widget>();
    widget.ApplyProperties(properties);
    widget.SetState(WidgetState::kNormal);
    widget.TakeFocus();
    return widget;
  }
  template <typename Widget>
  static Widget& Make(CWidgetBase& parent, const PropertyList& properties) {
    return Make<Widget>(*parent.GetContentView(), properties);
  }

  // Adds `count` focusable items, which are numbered on from the last.
  void AddItems(CWidgetBase& parent, int count, Size size = {100, 40}) {
    while (count--) Track(Make<CActivatableWidget>(parent, {Sized(size.width, size.height), Focusable()}));
  }
  void Track(CWidgetBase& widget) { items.push_back(&widget); }
  CView& Item(int number) { return items[number]->GetView(); }

  // The number of the focused item, or -1.
  int Focused() {
    for (size_t i = 0; i < items.size(); ++i) {
      if (&Item(i) == GetFocusChain().Navigate(CFocusChain::Step::kFocused)) return i;
    }
    return -1;
  }

  // The focused item after each key, once the scrolling has ended.
  std::vector<int> FocusAfter(std::initializer_list<Key> keys) {
    std::vector<int> trail;
    for (const Key key : keys) {
      Press(key);
      Wait(150ms);
      trail.push_back(Focused());
    }
    return trail;
  }

  void Listen(CWidgetBase& widget) {
    widget.SetUserData(&widget);
    widget.SetEventCallback([this](UserData*, Notification& notification) { heard.push_back(notification); });
  }
  std::vector<WIDGET_NOTIFY> HeardCodes() const {
    std::vector<WIDGET_NOTIFY> codes;
    for (const Notification& notification : heard) codes.push_back(notification.code);
    return codes;
  }

  std::vector<CWidgetBase*> items;
  std::vector<Notification> heard;
};

}  // namespace ui
