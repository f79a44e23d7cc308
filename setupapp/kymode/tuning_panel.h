// KY Mode's choice of a system tuning profile.
#pragma once

#include "setupapp/nodes/node.h"

namespace setupapp {

Node BuildTuningPanel();

// The choice is the panel's own from the first of these to the second.
void LoadTuningProfileChoice();
void CommitTuningProfileChoice();

// The page must have been shown.
void ShowTuningProfile();

}  // namespace setupapp
