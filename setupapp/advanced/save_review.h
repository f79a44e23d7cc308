// The list of changes that is shown before they are saved.
#pragma once

namespace setupapp {

void ShowSaveReview();

}  // namespace setupapp
