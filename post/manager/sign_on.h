// The first thing on the screen: the logo, or the text POST screen.
#pragma once

namespace post {

void ShowSignOn(bool graphics_present);

struct ConsoleSize {
  int columns;
  int rows;
};
// The size of the console's current mode. When it does not answer, the text screen falls back to 80 x 24, and
// that is the result.
ConsoleSize QueryConsoleSize();

// Both do nothing before Console Control is known.
void SelectTextConsole();
void SelectGraphicsConsole();

}  // namespace post
