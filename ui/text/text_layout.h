// Breaks a text into lines, measures it and draws it, with colour escapes and a caret.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "uefi/base.h"
#include "ui/core/geometry.h"

class SkCanvas;
class SkPaint;

namespace ui {

// What is kept of blurred glyphs.
enum class GlowStyle {
  kNormal,  // all of the blur
  kSolid,   // sharp glyphs in a halo
  kOuter,   // the halo alone
  kInner,   // the blur inside the glyphs alone
};

struct TextStyle {
  std::optional<EFI_GUID> font = {};  // A font file; the first loaded font stands in for it.
  int font_size = 18;
  Align horizontal_alignment = Align::kStart;
  Align vertical_alignment = Align::kCentre;
  bool multi_line = true;
  bool word_wrap = true;  // Otherwise a line breaks at any character.
  // Line height = font size x factor + extra.
  float line_spacing_factor = 1;
  float line_spacing_extra = 4;
  // These lie between the view's edges and the text.
  int horizontal_margin = 0;
  int vertical_margin = 0;
  int right_inset = 0;
  // Moves the text to the right without narrowing its lines.
  int left_offset = 0;
  // Above 0, the glyphs are blurred by this much.
  int glow_radius = 0;
  GlowStyle glow_style = GlowStyle::kNormal;
  // Used while the view's draw-shadow flag is set.
  int shadow_offset = 4;
  Colour shadow_colour = kBlack;
};

// Indices count UTF-16 units of the text without its colour escapes.
class CTextLayout {
 public:
  struct Line {
    size_t start;
    size_t end;  // Before the line feed or space at which the line was broken.
    int x;
    int baseline;
  };

  // Which character CharIndexAtX takes when x falls inside one.
  enum class Round { kUp, kDown };

  // ESC "[;31;m", also spelt with the four characters "\x1b", colours the text after it.
  void SetText(std::u16string_view text);
  // Breaks the text into lines and places them in `box`.
  void Arrange(const TextStyle& style, const Rect& box);

  // The text without its colour escapes.
  const std::u16string& GetText() const { return text_; }
  // None in a box without width. A final line feed is followed by an empty line.
  std::span<const Line> GetLines() const { return lines_; }
  // The lines that take up room: an empty text has one, a final line feed adds none.
  size_t CountLines() const;
  float GetTextHeight() const { return static_cast<float>(CountLines()) * line_height_; }

  int GetWidestLine() const;

  // The width in pixels of the characters from `start` up to `end`.
  int MeasureTextRun(size_t start, size_t end) const;
  // The line on which a caret before the character `index` stands.
  size_t LineOfIndex(size_t index) const;
  // The character boundary of a line next to `x`, which is measured from the line's start.
  size_t CharIndexAtX(Round round, size_t line, int x) const;
  // The same, but whichever boundary is nearer.
  size_t CaretIndexAtX(size_t line, int x) const;

  // Draws the lines in the paint's colour and, unless `plain`, in those of the escapes.
  void Draw(SkCanvas& canvas, const SkPaint& paint, bool plain) const;
  void DrawCaret(SkCanvas& canvas, const SkPaint& paint, size_t index) const;

 private:
  struct ColourChange {
    size_t index;
    Colour colour;
  };

  void Measure();
  size_t BreakTextAtWidth(size_t start, int width) const;
  size_t BreakTextAtWord(size_t start, int width) const;
  size_t EndOfLine(size_t start, size_t next) const;
  void BreakLines(int width);
  void PlaceLines(const Rect& box);
  void DrawLine(SkCanvas& canvas, const SkPaint& paint, const Line& line, bool plain) const;

  std::u16string text_;
  std::vector<ColourChange> colours_;
  std::u32string shown_;  // The character that is drawn for each index.
  TextStyle style_;
  float line_height_ = 0;
  float ascent_ = 0;          // Above the baseline.
  std::vector<int> offsets_;  // The width of the text before each index, and of all of it.
  std::vector<Line> lines_;
};

}  // namespace ui
