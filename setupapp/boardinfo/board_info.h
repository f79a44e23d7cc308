// What the pages show of the board's hardware.
#pragma once

namespace setupapp {

void InitBoardInfo();

}  // namespace setupapp
