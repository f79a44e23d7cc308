// The events through which a driver has a question refreshed.
#pragma once

#include "engine/data/model.h"

namespace engine {

// Makes each question of a live page that has a REFRESH_ID join the event group of that name.
void RegisterRefreshGroups(const PAGE_RECORD& page);

void UnregisterRefreshGroups(const PAGE_RECORD& page);
void UnregisterAllRefreshGroups();

}  // namespace engine
