// The sample board's processor and overclocking interface.
#pragma once

namespace board {

void InstallOcPlatform();

}  // namespace board
