// Advanced Mode: the tabs, the menu of the open form, the help line and the monitor panel.
#pragma once

#include "engine/data/model.h"

namespace setupapp {

void BuildAdvancedFrame();
// Makes the frame the current page and opens the form under its tab; without one, the first tab.
void EnterAdvancedMode(const engine::PAGE_RECORD* page);
// Makes the frame the current page again, as it was left but with the values of now.
void ReturnToAdvancedMode();

void SwitchModeKey();  // F7
void LightingKey();    // F4

}  // namespace setupapp
