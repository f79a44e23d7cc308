// The owners of the graphical setup's state: one for a session, one for the rest of the boot.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/variables/cache_types.h"

namespace setupapp {

// Records of any type, each made on first use and destroyed with its keeper, the latest first.
class StateKeeper {
 public:
  StateKeeper() = default;
  StateKeeper(const StateKeeper&) = delete;
  StateKeeper& operator=(const StateKeeper&) = delete;
  ~StateKeeper() { Clear(); }

  // The constructor and the destructor of a record must not ask for that record.
  template <typename State>
  State& Get() {
    if (State* found = Find<State>()) return *found;
    State* made = new State();
    entries_.push_back({&kTag<State>, made, [made] { delete made; }});
    return *made;
  }

  template <typename State>
  State* Find() const {
    for (const Entry& entry : entries_) {
      if (entry.tag == &kTag<State>) return static_cast<State*>(entry.state);
    }
    return nullptr;
  }

  // Runs when the keeper ends, before the records made earlier are destroyed.
  void AtEnd(std::function<void()> clean_up) { entries_.push_back({nullptr, nullptr, std::move(clean_up)}); }

  void Clear();
  // Takes over the other's records, as made before its own.
  void Adopt(StateKeeper& earlier);

 private:
  // Its address tells one type of record from another.
  template <typename State>
  static constexpr char kTag = 0;

  struct Entry {
    const char* tag;
    void* state;
    std::function<void()> clean_up;
  };
  std::vector<Entry> entries_;
};

// One use of the graphical setup: from opening the screen to the end of the engine's model, just before a
// reset or a boot. It owns the pages' records, which end while the screen is still open, and the snapshot
// of the settings taken on entry.
class SetupSession {
 public:
  SetupSession();
  SetupSession(const SetupSession&) = delete;
  SetupSession& operator=(const SetupSession&) = delete;
  ~SetupSession();

  // The session that is open, or null. A handshake from within setup shares it.
  static SetupSession* Current();
  // The open session's pages; outside a session, those that the next session takes over.
  static StateKeeper& Pages();

  // Destroys the pages' records, while the screen is still open.
  void EndPages() { pages_.Clear(); }

  // Exists while the engine's model is built for the session.
  std::optional<engine::VARIABLE_CACHE> entry_snapshot;

 private:
  StateKeeper pages_;
};

// Runs when the session's pages end, while the screen is still open; the last one registered runs first.
void AtSessionEnd(std::function<void()> clean_up);

// The open session's one `State`, made on first use. A page keeps its fields and its tree in one:
//
//   struct Wizard { int step = 0; NodeTree page; };
//   Wizard& State() { return SessionState<Wizard>(); }
template <typename State>
State& SessionState() {
  return SetupSession::Pages().Get<State>();
}

// The one `State` that outlives the session for the rest of the boot, made on first use: what setup shows
// again as it was when it is entered a second time.
StateKeeper& BootKeeper();
template <typename State>
State& BootState() {
  return BootKeeper().Get<State>();
}

}  // namespace setupapp
