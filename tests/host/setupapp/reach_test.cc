// Walks every page twice: once with the keys alone (Tab and the arrows), once with the pointer alone. Each
// must reach every control that is on show.
#include <gmock/gmock.h>

#include "setupapp/nodes/pages.h"
#include "setupapp/nodes/refresh.h"
#include "tests/support/tour.h"
#include "ui/core/screen.h"

namespace {

using setupapp::LayoutNode;
using setupapp::WeakNode;

// Where the view can be seen, in screen coordinates; empty when it cannot.
ui::Rect ShownArea(const ui::CView& view) {
  ui::Rect area = view.GetBounds();
  for (const ui::CView* around = &view; around; around = around->GetParent()) {
    if (!around->IsVisible() || around->GetAlpha() == 0) return {};
    if (around != &view && around->GetClipChildren()) area = area.Intersection(around->GetBounds());
  }
  return area.Intersection(ui::GetUiScreen().GetRootView().GetBounds());
}

bool Holds(const ui::CView& outer, const ui::CView* inner) {
  for (; inner; inner = inner->GetParent()) {
    if (inner == &outer) return true;
  }
  return false;
}

class Reach : public TourTest {
 protected:
  // The controls of the page on show that can be used. A walk may rebuild a menu, which takes its rows.
  static std::vector<WeakNode> Controls() {
    std::vector<WeakNode> controls;
    ForEachNode(*setupapp::ShownPage(), [&controls](LayoutNode& node) {
      const ui::CView* view = node.view;
      if (view && node.widget() && view->IsFocusable() && view->IsEnabled() && !ShownArea(*view).empty())
        controls.emplace_back(&node);
    });
    return controls;
  }

  static std::string Describe(const LayoutNode& node) {
    const ui::Rect area = node.view->GetBounds();
    return "'" + fake::ToUtf8(node.widget()->GetValue().text()) + "' at " + std::to_string(area.x) + "," +
           std::to_string(area.y);
  }

  static bool PointerReaches(const LayoutNode& control) {
    const ui::Point centre = ShownArea(*control.view).centre();
    return Holds(*control.view, ui::GetUiScreen().GetRootView().HitTest(centre, true));
  }

  // What Tab and the arrow keys reach from where the focus is, each key pressed at each control reached.
  // Left and Right change the value of a question's row, so they are pressed only on buttons.
  std::vector<WeakNode> KeyboardRound() {
    std::vector<WeakNode> reached;
    const auto add = [&reached](LayoutNode* node) {
      if (node && !std::ranges::any_of(reached, [node](LayoutNode* seen) { return seen == node; }))
        reached.emplace_back(node);
    };
    // A tab strip is driven from the rows below it: its open tab is marked, not focused.
    const auto note = [&] {
      add(setupapp::FocusedNode());
      ForEachNode(*setupapp::ShownPage(), [&](LayoutNode& node) {
        if (node.view && node.view->IsMarked() && node.view->IsFocusable()) add(&node);
      });
    };
    note();
    for (size_t next = 0; next < reached.size(); ++next) {
      const LayoutNode* from = reached[next];
      if (!from) continue;
      std::vector<Key> keys = {Key(Key::Tab), Key(Key::Down), Key(Key::Up)};
      if (from->type == setupapp::NODE_TYPE_SETUP_ITEM && !from->item.control)
        keys.insert(keys.end(), {Key(Key::Left), Key(Key::Right)});
      for (const Key& key : keys) {
        if (!reached[next]) break;
        InSetup([node = reached[next]] { setupapp::FocusNode(*node); });
        Press(key);
        note();
      }
    }
    return reached;
  }
};

TEST_F(Reach, TheKeyboardAloneAndThePointerAloneReachEveryControlOfEveryPage) {
  EnterTourSetup();
  VisitPages([this](const std::string& name) {
    const std::vector<WeakNode> controls = Controls();
    std::string faults;
    for (const LayoutNode* control : controls) {
      if (!PointerReaches(*control)) faults += "  the pointer misses " + Describe(*control) + "\n";
    }
    const std::vector<WeakNode> reached = KeyboardRound();
    for (const LayoutNode* control : controls) {
      if (control && std::ranges::none_of(reached, [control](LayoutNode* node) { return node == control; }))
        faults += "  the keys miss " + Describe(*control) + "\n";
    }
    if (!faults.empty()) ADD_FAILURE() << name << ":\n" << faults;
  });
}

}  // namespace
