// The first question of KY Flash 3: an image from a drive, or from the internet.
#pragma once

namespace update {

void ShowMethodPage();

}  // namespace update
