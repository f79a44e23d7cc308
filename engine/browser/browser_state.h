// What the browser installs for other drivers, and what it holds between an edit and its callback. Part of
// the engine's instance.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/browser/form_browser.h"
#include "engine/browser/secret_bytes.h"
#include "engine/browser/setup_entry.h"
#include "uefi/platform/setup_services.h"
#include "uefi/protocols/form_browser2.h"

namespace engine {

struct BrowserState {
  // The tables that the driver installs. A peer may call their members with a copy of a table, so the
  // members find the instance through EngineState::Current(), not through the table they are given.
  EFI_FORM_BROWSER2_PROTOCOL form_browser = FormBrowserProtocol();
  SETUP_SERVICES_PROTOCOL setup_services = SetupServicesProtocol();
  // What GetVariableCache last showed its caller, which keeps it until the next call.
  std::vector<VARIABLE_CACHE_ENTRY> cache_view_entries;
  ByteVector cache_view_table;

  // Setup entry has been announced, and the hook before setup run.
  bool setup_entry_announced = false;
  // Counted into every salt, so that two made within one tick differ.
  uint32_t salts_made = 0;

  // Kept before an edit, and used up by the callback that follows it.
  SecretBytes old_value;
  SecretBytes typed_password;
};

}  // namespace engine
