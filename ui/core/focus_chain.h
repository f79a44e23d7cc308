// The views that can take the keyboard focus, in order, and the one that has it.
#pragma once

#include <span>
#include <vector>

#include "ui/core/ui_object.h"
#include "ui/core/weak_view.h"

namespace ui {

// Removed views leave the chain by themselves.
class CFocusChain {
 public:
  enum class Step {
    kPrevious,  // The nearest enabled entry before the focused one.
    kNext,      // The nearest enabled entry after it.
    kFirst,     // Enabled or not.
    kLast,      // Enabled or not.
    kLastEnabled,
    kFirstEnabled,
    kFocused,
  };

  // Appends the view, or only updates the flag of its entry.
  void Add(CView& view, bool enabled);
  // Enters `views`, enabled, right after the entry of `anchor`.
  void InsertAfter(CView& anchor, std::span<CView* const> views);
  // Takes `views` out. If one of them has the focus, no view has it afterwards.
  void RemoveRange(std::span<CView* const> views);
  // Makes the entries of `views` one run in that order, where the earliest of them stood.
  void Reorder(std::span<CView* const> views);
  void Clear();

  // Does nothing unless the view has an enabled entry. A view that has the focus already loses
  // and regains it.
  void SetFocus(CView* view);
  void KillFocus(CView& view);
  void FocusFirst();
  // The focused view; when there is none or its entry is disabled, the first one is focused.
  CView* GetCurrent();
  // The view at that step, or null. The focus does not move.
  CView* Navigate(Step step) const;

  // The view that is offered the keys while none has the focus: the current page.
  CView* GetKeyView() const { return key_view_; }
  void SetKeyView(CView* view) { key_view_ = view; }

  // Offers the key to the focused view, then to its ancestors until one uses it.
  void OnKey(engine::KeyAction key);

 private:
  struct Entry {
    WeakView view;
    bool enabled;
  };

  std::vector<Entry>::const_iterator Find(const CView* view) const;
  bool IsEnabled(const CView* view) const;
  void DropFocus();

  std::vector<Entry> entries_;
  WeakView focused_;
  WeakView key_view_;
};

CFocusChain& GetFocusChain();

}  // namespace ui
