// The engine's part of the driver instance: the compiled and the live model, the variable caches and what
// they know of each store, the form sets of the HII database and their notifications, the languages and
// strings, and the protocols that the browser installs. The entry point makes it, and it lives as long as
// boot services do, since the driver is never unloaded.
#pragma once

#include "engine/browser/browser_state.h"
#include "engine/data/model_state.h"
#include "engine/ifr/forms_state.h"
#include "engine/strings/strings_state.h"
#include "engine/variables/cache_state.h"

namespace engine {

class EngineState {
 public:
  EngineState() { current_ = this; }
  // Gives back the notifications that it registered; the refresh groups' events close themselves.
  ~EngineState();
  EngineState(const EngineState&) = delete;
  EngineState& operator=(const EngineState&) = delete;

  // The one that lives, for code that the firmware calls without a context of ours.
  static EngineState& Current() { return *current_; }
  static bool Exists() { return current_ != nullptr; }

  ModelState model;
  CacheState variables;
  FormsState forms;
  StringsState strings;
  BrowserState browser;

 private:
  static inline EngineState* current_ = nullptr;
};

}  // namespace engine
