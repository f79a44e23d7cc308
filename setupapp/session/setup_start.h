// Opening the setup pages, and what is remembered of the moment when they were opened.
#pragma once

#include "engine/data/model.h"
#include "engine/variables/cache_types.h"

namespace setupapp {

// Shows Advanced Mode or KY Mode. The first call of a session builds the engine's model and the pages; when
// that fails it ends the session and returns false.
bool StartSetupUi();
// At the end of the session: shuts the engine down, if StartSetupUi has started it.
void CloseSetupModel();

// The page that the boot flow asked for, else the board's main form; null when neither exists.
const engine::PAGE_RECORD* FindStartPage();

// The first live page of that form in the board's form set, or null.
engine::PAGE_RECORD* FindPageByFormId(uint16_t form_id);

// The values against which changes are listed. It grows with the variable table.
const engine::VARIABLE_CACHE& GetEntrySnapshot();
// After a save that stays in setup, or a discard.
void RenewEntrySnapshot();

// After a discard: hides the on-screen keyboard, and has all texts follow the language.
void RefreshAfterSettingsChange();

}  // namespace setupapp
