// The board's list of languages, on a firmware core that has a shorter one of its own.
#pragma once

namespace board {

// Makes "PlatformLangCodes" list the board's languages, and "PlatformLang" accept each of them.
void PublishLanguages();

}  // namespace board
