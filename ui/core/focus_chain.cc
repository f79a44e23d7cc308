/*
 * Keeps an ordered list of views, each with an enabled flag, moves the keyboard focus along it and
 * routes keys to the view that has it. Entries and focus are weak references, so lookups must pass
 * over entries whose view is gone. SetFocus tells the old view before the new one, and the
 * handlers may change the chain meanwhile, so the state is looked up again after they run.
 */
#include "ui/core/focus_chain.h"

#include <algorithm>

#include "ui/core/application.h"
#include "ui/core/view.h"

namespace ui {
namespace {

constexpr auto kAny = [](const auto& entry) { return entry.view != nullptr; };
constexpr auto kEnabled = [](const auto& entry) { return entry.view && entry.enabled; };

template <typename Iterator, typename Test>
CView* FirstView(Iterator begin, Iterator end, Test test) {
  const Iterator found = std::find_if(begin, end, test);
  return found == end ? nullptr : found->view.get();
}

bool Holds(std::span<CView* const> views, const CView* view) {
  return std::find(views.begin(), views.end(), view) != views.end();
}

}  // namespace

CFocusChain& GetFocusChain() {
  static auto& chain = *new CFocusChain;
  return chain;
}

std::vector<CFocusChain::Entry>::const_iterator CFocusChain::Find(const CView* view) const {
  // A dead entry holds null, so without the test of `view` a null argument would match it.
  return std::find_if(entries_.begin(), entries_.end(),
                      [view](const Entry& entry) { return view && entry.view == view; });
}

bool CFocusChain::IsEnabled(const CView* view) const {
  const auto entry = Find(view);
  return entry != entries_.end() && entry->enabled;
}

void CFocusChain::Add(CView& view, bool enabled) {
  // The sweep comes before Find, because erasing invalidates iterators.
  std::erase_if(entries_, [](const Entry& entry) { return !entry.view; });
  if (const auto entry = Find(&view); entry != entries_.end()) {
    entries_[entry - entries_.cbegin()].enabled = enabled;
  } else {
    entries_.push_back({&view, enabled});
  }
}

void CFocusChain::InsertAfter(CView& anchor, std::span<CView* const> views) {
  if (Find(&anchor) == entries_.end()) return;
  const CView* previous = &anchor;
  for (CView* view : views) {
    if (!view || view->IsRemoved()) continue;
    // With A, D in the chain, anchor A and views B, C the result is A, B, C, D. A view that has an
    // entry keeps its place and flag, and the next ones follow it.
    if (Find(view) == entries_.end()) entries_.insert(Find(previous) + 1, {view, true});
    previous = view;
  }
}

void CFocusChain::RemoveRange(std::span<CView* const> views) {
  std::erase_if(entries_, [views](const Entry& entry) { return Holds(views, entry.view); });
  // The view is not notified, so no handler runs here.
  if (Holds(views, focused_)) focused_ = nullptr;
}

void CFocusChain::Reorder(std::span<CView* const> views) {
  std::vector<Entry> run;
  for (const CView* view : views) {
    if (const auto entry = Find(view); entry != entries_.end()) run.push_back(*entry);
  }
  const auto in_run = [views](const Entry& entry) { return Holds(views, entry.view); };
  // For A, B, C, D and views D, B the place is 1: erasing leaves A, C and inserting gives A, D, B,
  // C. No erased entry stands before the place, so it stays valid.
  const auto place = std::find_if(entries_.begin(), entries_.end(), in_run) - entries_.begin();
  std::erase_if(entries_, in_run);
  entries_.insert(entries_.begin() + place, run.begin(), run.end());
}

void CFocusChain::Clear() {
  // An editor commits its value when it loses the focus, which it must not do once setup is over.
  if (!GetUiApplication().IsMainLoopEnding()) DropFocus();
  focused_ = nullptr;
  entries_.clear();
}

void CFocusChain::DropFocus() {
  // The focus is emptied before the handler runs, so a nested call finds nothing to drop.
  if (CView* view = std::exchange(focused_, nullptr)) view->NotifyFocusOut();
}

void CFocusChain::SetFocus(CView* view) {
  if (!IsEnabled(view)) return;
  const WeakView next = view;
  DropFocus();
  // The handler may have rebuilt the page, and focused some view of it.
  if (!IsEnabled(next)) return;
  DropFocus();
  focused_ = next;
  if (next) next->NotifyFocusIn();
}

void CFocusChain::KillFocus(CView& view) {
  if (focused_ == &view) DropFocus();
}

void CFocusChain::FocusFirst() { SetFocus(Navigate(Step::kFirstEnabled)); }

CView* CFocusChain::GetCurrent() {
  // Without an enabled entry this changes nothing, and the result may be null.
  if (!IsEnabled(focused_)) FocusFirst();
  return focused_;
}

CView* CFocusChain::Navigate(Step step) const {
  const auto focused = Find(focused_);
  const bool has_focus = focused != entries_.end();
  switch (step) {
    // A reverse iterator refers to the element before its base, so the search starts just before
    // the focused entry.
    case Step::kPrevious:
      return has_focus ? FirstView(std::make_reverse_iterator(focused), entries_.rend(), kEnabled) : nullptr;
    case Step::kNext:
      return has_focus ? FirstView(focused + 1, entries_.end(), kEnabled) : nullptr;
    case Step::kFirst:
      return FirstView(entries_.begin(), entries_.end(), kAny);
    case Step::kLast:
      return FirstView(entries_.rbegin(), entries_.rend(), kAny);
    case Step::kLastEnabled:
      return FirstView(entries_.rbegin(), entries_.rend(), kEnabled);
    case Step::kFirstEnabled:
      return FirstView(entries_.begin(), entries_.end(), kEnabled);
    case Step::kFocused:
      return focused_;
  }
  return nullptr;
}

void CFocusChain::OnKey(engine::KeyAction key) {
  const auto entry = Find(focused_);
  if (entry == entries_.end()) {
    if (key_view_) key_view_->DispatchKey(key);
    return;
  }

  WeakView view = focused_;  // The climb ends when a handler removes the view that it has reached.
  // A redirected key goes to the next live entry, enabled or not, instead of the focused view, but
  // the climb still starts at the focused view's parent.
  CView* target = view->IsKeyRedirected() ? FirstView(entry + 1, entries_.cend(), kAny) : view.get();
  if (target && target->DispatchKey(key)) return;
  while (view && (view = view->GetParent())) {
    if (view->DispatchKey(key)) return;
  }
}

}  // namespace ui
