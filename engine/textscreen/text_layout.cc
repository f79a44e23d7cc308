#include "engine/textscreen/text_layout.h"

#include <algorithm>

#include "engine/strings/text_width.h"
#include "engine/textscreen/colours.h"

namespace engine {
namespace {

constexpr std::u16string_view kEllipsis = u"...";

int CharacterColumns(char16_t character) { return TextColumns({&character, 1}); }

// Takes the next wrapped line off the front of `rest`.
std::u16string_view TakePiece(std::u16string_view& rest, int columns) {
  // A character wider than the whole line still gets a line, or the text would never end.
  const size_t fitting = std::max<size_t>(CountCharsThatFit(rest, columns), 1);
  std::u16string_view piece = rest.substr(0, fitting);
  size_t taken = piece.size();
  if (const size_t space = piece.rfind(u' '); fitting < rest.size() && space != piece.npos && space > 0) {
    piece = piece.substr(0, space);
    taken = space + 1;
  }
  rest.remove_prefix(taken);
  return piece;
}

// Replaces `carried` by the last colour sequence of `line`, if it has one.
void RememberColorSequence(std::u16string_view line, std::u16string_view& carried) {
  for (; !line.empty(); line.remove_prefix(1)) {
    if (const auto sequence = ParseAnsiColorSequence(line)) carried = line.substr(0, sequence->length);
  }
}

}  // namespace

int TextColumns(std::u16string_view text) { return static_cast<int>(GetTextColumns(text)); }

bool IsWideCharacter(char16_t character) { return CharacterColumns(character) == 2; }

size_t CountCharsThatFit(std::u16string_view text, int columns) {
  size_t count = 0;
  for (; count < text.size(); ++count) {
    columns -= CharacterColumns(text[count]);
    if (columns < 0) break;
  }
  return count;
}

std::u16string_view CutToFit(std::u16string_view text, int columns) {
  return text.substr(0, CountCharsThatFit(text, columns));
}

std::u16string Ellipsize(std::u16string_view text, int columns) {
  if (TextColumns(text) <= columns) return std::u16string(text);
  return std::u16string(CutToFit(text, columns - static_cast<int>(kEllipsis.size()))).append(kEllipsis);
}

std::vector<std::u16string_view> SplitAtLineEnds(std::u16string_view text) {
  std::vector<std::u16string_view> lines;
  while (!text.empty()) {
    lines.push_back(text.substr(0, text.find_first_of(u"\r\n")));
    text.remove_prefix(lines.back().size());
    if (text.starts_with(u'\r')) text.remove_prefix(1);
    if (text.starts_with(u'\n')) text.remove_prefix(1);
  }
  return lines;
}

int WidestLineColumns(std::u16string_view text) {
  int widest = 0;
  for (const auto line : SplitAtLineEnds(text)) widest = std::max(widest, TextColumns(line));
  return widest;
}

std::vector<std::u16string> SplitTextIntoLines(std::u16string_view text, int columns) {
  std::vector<std::u16string> lines;
  std::u16string_view carried;
  for (std::u16string_view rest : SplitAtLineEnds(text)) {
    do {
      const std::u16string_view piece = TakePiece(rest, columns);
      lines.emplace_back(ParseAnsiColorSequence(piece) ? u"" : carried).append(piece);
      RememberColorSequence(piece, carried);
    } while (!rest.empty());
  }
  return lines;
}

}  // namespace engine
