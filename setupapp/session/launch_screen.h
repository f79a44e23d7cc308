// Giving the screen and the pointer to a program that may come back.
#pragma once

#include <functional>

namespace setupapp {

// Afterwards the video mode, the picture and the pointer are as they were.
void RunOutsideSetup(const std::function<void()>& launch);

}  // namespace setupapp
