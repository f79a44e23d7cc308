// Saving from the text-mode browser, its special references, and what drivers ask of it.
#pragma once

#include <optional>

#include "engine/data/model.h"

struct QUERY_RECORD;

namespace engine {

class APPLICATION;

// Saves all variables, if the user confirms `query` or there is none. False when nothing was saved or a
// change was lost; the user then knows why.
bool SaveBootAndDriverOrder(const APPLICATION& application, const QUERY_RECORD* query = nullptr);

// The same with the question whether to reset too, which is then required.
bool SaveAndRequestReset(const APPLICATION& application);

// Boots, launches, runs a command or prepares the page that the reference leads to, which may give it another
// destination. `element` is its index when it is one of a list. True when it does more than lead to a page.
bool ProcessSpecialControl(APPLICATION& application, CONTROL_RECORD& control,
                           std::optional<uint16_t> element);

// Carries out an EFI_BROWSER_ACTION_REQUEST.
void HandleTextBrowserRequest(APPLICATION& application, size_t request);

}  // namespace engine
