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
#include "uefi/scope.h"

namespace engine {

class EngineState : public uefi::InForce<EngineState> {
 public:
  // Gives back the notifications that it registered; the refresh groups' events close themselves.
  ~EngineState();

  ModelState model;
  CacheState variables;
  FormsState forms;
  StringsState strings;
  BrowserState browser;
};

}  // namespace engine
