// An element that writes down what it is told.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ui/core/focus_chain.h"
#include "ui/core/view.h"

namespace ui {

class Probe : public CUiObject {
 public:
  // What all probes have heard since the last call, as "NAME EVENT".
  static std::vector<std::string> Heard() { return std::exchange(log_, {}); }

  Probe(CView& parent, std::string name, const Rect& frame = {}) : CUiObject(parent), name_(std::move(name)) {
    view.SetFrame(frame);
    view.SetPointerEnabled(true);
    view.SetFocusable(true);
    view.SetEnabled(true);
  }

  // Drops the whole log afterwards, so neither the focus event nor anything that another probe
  // noted earlier reaches the test's next check.
  Probe& Focus() {
    GetFocusChain().Add(view, true);
    GetFocusChain().SetFocus(&view);
    Heard();
    return *this;
  }

  void Paint(CLayer& layer) override {
    ++paints;
    if (paint) paint(layer);
  }
  void OnPointerDown(const PointerEvent& event) override {
    pressed_at = event.at;
    Note("down");
  }
  void OnPointerUp(const PointerEvent&) override { Note("up"); }
  void OnPointerUpOutside(const PointerEvent&) override { Note("up outside"); }
  void OnClick(const PointerEvent&) override { Note("click"); }
  void OnTertiaryPress(const PointerEvent&) override { Note("tertiary"); }
  void OnPointerEnter(const PointerEvent&) override { Note("hover"); }
  void OnPointerLeave(const PointerEvent&) override { Note("leave"); }
  void OnPointerDrag(const PointerEvent&) override { Note("drag"); }
  void OnFocusIn() override { Note("focus"); }
  void OnFocusOut() override { Note("blur"); }
  void OnTimer() override { Note("timer"); }
  void OnEvent(WIDGET_EVENT) override { Note("event"); }
  void OnMarkChanged() override { Note(view.IsMarked() ? "marked" : "unmarked"); }
  // The key is noted either way; uses_keys only decides the answer given to the caller.
  bool OnKey(engine::KeyAction) override {
    Note("key");
    return uses_keys;
  }

  CView& view = GetView();
  // Gets the bare event, such as "down", without the name of the probe. Events that the reaction
  // itself causes are logged before the one that it reacts to.
  std::function<void(const std::string& event)> react;
  std::function<void(CLayer&)> paint;
  bool uses_keys = false;
  // Counts calls of Paint, also while no paint function is set.
  int paints = 0;
  Point pressed_at;

 private:
  void Note(const std::string& event) {
    if (react) react(event);
    log_.push_back(name_ + " " + event);  // After the reaction, which may have removed this probe.
  }

  // Shared by all probes, so it shows the order of events across them and outlives each of them.
  static inline std::vector<std::string> log_;
  std::string name_;
};

}  // namespace ui
