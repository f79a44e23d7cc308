// Measuring, cutting and wrapping text in columns of the text screen.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The columns that `text` takes. Colour sequences are measured like any other characters.
int TextColumns(std::u16string_view text);

bool IsWideCharacter(char16_t character);

// How many leading characters fit into `columns`.
size_t CountCharsThatFit(std::u16string_view text, int columns);

// The leading characters that fit into `columns`.
std::u16string_view CutToFit(std::u16string_view text, int columns);

// `text` itself when it fits into `columns`, else as much of it as fits before "...".
std::u16string Ellipsize(std::u16string_view text, int columns);

// The lines of a text, which end at CR, LF or CR LF. A line end at the very end starts no new line.
std::vector<std::u16string_view> SplitAtLineEnds(std::u16string_view text);

// The columns of the widest of those lines.
int WidestLineColumns(std::u16string_view text);

// Wraps `text` at spaces, breaking words that are too long. A colour set on one line is repeated at
// the start of the following ones.
std::vector<std::u16string> SplitTextIntoLines(std::u16string_view text, int columns);

}  // namespace engine
