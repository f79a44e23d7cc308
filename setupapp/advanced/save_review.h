// The list of changes that is shown before they are saved, and the list of those that were saved last.
#pragma once

namespace setupapp {

void ShowSaveReview();
void ShowEventLog();

}  // namespace setupapp
