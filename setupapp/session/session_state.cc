#include "setupapp/session/session_state.h"

#include <iterator>

namespace setupapp {
namespace {

SetupSession* current = nullptr;

// Records that the engine asks for between sessions, when another driver changes its forms. The next session
// takes them over, and so they end with it.
StateKeeper& BetweenSessions() {
  static StateKeeper* const keeper = new StateKeeper();
  return *keeper;
}

}  // namespace

void StateKeeper::Clear() {
  // A clean-up may bring back a record that has gone already, and so add to the list.
  while (!entries_.empty()) {
    const std::function<void()> clean_up = std::move(entries_.back().clean_up);
    entries_.pop_back();
    clean_up();
  }
}

void StateKeeper::Adopt(StateKeeper& earlier) {
  entries_.insert(entries_.begin(), std::make_move_iterator(earlier.entries_.begin()),
                  std::make_move_iterator(earlier.entries_.end()));
  earlier.entries_.clear();
}

SetupSession::SetupSession() {
  pages_.Adopt(BetweenSessions());
  current = this;
}

SetupSession::~SetupSession() {
  EndPages();
  current = nullptr;
}

SetupSession* SetupSession::Current() { return current; }

StateKeeper& SetupSession::Pages() { return current ? current->pages_ : BetweenSessions(); }

void AtSessionEnd(std::function<void()> clean_up) { SetupSession::Pages().AtEnd(std::move(clean_up)); }

StateKeeper& BootKeeper() {
  // It lives as long as the driver, like the protocols that point into it.
  static StateKeeper* const keeper = new StateKeeper();
  return *keeper;
}

}  // namespace setupapp
