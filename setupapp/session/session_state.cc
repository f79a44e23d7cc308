#include "setupapp/session/session_state.h"

namespace setupapp {
namespace {

SetupSession* current = nullptr;

}  // namespace

void StateKeeper::Clear() {
  // A clean-up may bring back a record that has gone already, and so add to the list.
  while (!entries_.empty()) {
    const std::function<void()> clean_up = std::move(entries_.back().clean_up);
    entries_.pop_back();
    clean_up();
  }
}

SetupSession::SetupSession() { current = this; }

SetupSession::~SetupSession() {
  EndPages();
  current = nullptr;
}

SetupSession* SetupSession::Current() { return current; }

void AtSessionEnd(std::function<void()> clean_up) {
  SetupSession::Current()->pages().AtEnd(std::move(clean_up));
}

StateKeeper& BootKeeper() {
  // It lives as long as the driver, like the protocols that point into it.
  static StateKeeper* const keeper = new StateKeeper();
  return *keeper;
}

}  // namespace setupapp
