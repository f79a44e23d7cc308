// The lists that drop down from the language button and the lighting button.
#pragma once

#include "setupapp/nodes/layout_node.h"

namespace setupapp {

void ShowLanguagePopup(const LayoutNode& button);
void ShowLightingPopup(const LayoutNode& button);

// What the setup's language calls itself.
std::u16string CurrentLanguageName();

}  // namespace setupapp
