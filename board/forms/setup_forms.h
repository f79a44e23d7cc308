// The board's setup driver: its form set, the settings behind it and their defaults.
#pragma once

namespace board {

// Creates the settings that are missing, so it comes before every service that reads one.
void InstallSetupForms();

}  // namespace board
