// The list of changes that is shown before they are saved, and the list of those that were saved last.
#pragma once

#include <string>
#include <vector>

#include "engine/variables/save.h"

namespace setupapp {

void ShowSaveReview();
void ShowEventLog();

// The save of the review's "Ok", which the tuning wizard makes too. After CommitPageChoices: the variables,
// and once they are stored, the lines of the changes in BiosEventLog, the favourites and what `more`
// queues, all as one save that a power cut cannot leave half made. False as for SaveSettings.
[[nodiscard]] bool SaveWithChangeLog(const std::vector<std::u16string>& changes,
                                     const engine::MoreWrites& more = {});

}  // namespace setupapp
