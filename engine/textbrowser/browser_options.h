// The owner of what the board's hooks choose for the text-mode browser.
#pragma once

#include <span>
#include <utility>

#include "uefi/base.h"
#include "uefi/scope.h"

namespace engine {

struct RootPage {
  EFI_GUID form_set;
  uint16_t form_id;

  bool operator==(const RootPage&) const = default;
};

// Owns what the members of HOOK_SETUP_MODEL_READY choose for the text-mode browser: which top-level pages
// its menu bar offers, and whether the board handles dates and times. The driver makes it when it starts and
// keeps it for as long as it is loaded, as the hooks choose again at each entry into setup. A test of the
// browser without the driver makes its own.
class BrowserOptions : public uefi::InForce<BrowserOptions> {
 public:
  // Unless it is empty, the menu bar offers only these top-level pages, in this order.
  std::span<const RootPage> root_pages;

  // Set by InstallDateTimeHandlers.
  bool date_time_handlers_installed = false;
};

}  // namespace engine
