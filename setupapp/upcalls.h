// Every call that the graphical setup makes into the layers above it.
#pragma once

namespace setupapp {

// Opens KY Flash 3 over the current page. In a recovery or flash-update boot, that is a blank one.
void EnterFlashUtility();

}  // namespace setupapp
