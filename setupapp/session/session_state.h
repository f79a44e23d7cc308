// State that lasts for one graphical session, so that the next one starts clean.
#pragma once

#include <functional>

namespace setupapp {

// Runs when the session ends, while the screen is still open; the last one registered runs first.
void AtSessionEnd(std::function<void()> clean_up);
void EndSessionState();

// The session's one `State`, made on first use. A page keeps its fields and its tree in one:
//
//   struct Wizard { int step = 0; NodeTree page; };
//   Wizard& State() { return SessionState<Wizard>(); }
//
// The constructor and the destructor must not ask for their own state.
template <typename State>
State& SessionState() {
  static State* state = nullptr;
  if (!state) {
    state = new State();
    AtSessionEnd([] {
      delete state;
      state = nullptr;
    });
  }
  return *state;
}

}  // namespace setupapp
