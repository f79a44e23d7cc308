// The main page of KY Flash 3. While the tool is open it is the current page, and its other pages lie over
// it.
#pragma once

#include "update/flash/flash_service.h"

namespace update {

// Closes what lies over it and brings its texts up to date, "Internet (Online)" among them.
void ShowFlashPage();
// The same, with the focus on the drives if there are any.
void ShowDriveList();

void ShowImageFileInfo(const FirmwareIdentity& image);
// Behind the folder in the path line, until HideFlashProgress.
void ShowImageName(std::u16string name);

// The progress bar in the place of the help. The first two draw at once, and read no input.
void ShowFlashProgress();
void DrawFlashProgress(uint32_t done, uint32_t total);
void HideFlashProgress();

}  // namespace update
