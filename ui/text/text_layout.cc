/*
 * Turns a text with colour escapes into placed lines that can be measured, searched and drawn.
 * SetText separates the plain text, the colour changes and the characters to draw; Arrange then
 * measures, breaks and places, each step using the results of the one before. The plain text and
 * the shown characters have one entry for each UTF-16 unit, so one index serves both. SetText
 * drops the lines and offsets, so nothing is drawn until the next Arrange.
 */
#include "ui/text/text_layout.h"

#include <algorithm>

#include "SkCanvas.h"
#include "ui/text/colour_escape.h"
#include "ui/text/fonts.h"

namespace ui {
namespace {

// Other drivers supply texts. This is more than any screen shows, and keeps every sum in range.
constexpr size_t kMaxLength = 32 * 1024;
constexpr int kCaretHeight = 16;

// Stands for the second half of a surrogate pair, which has no width and is not drawn.
constexpr char32_t kContinuation = 0;
constexpr char32_t kReplacementCharacter = 0xFFFD;

bool IsWhitespace(char16_t unit) { return unit <= u' '; }
bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

// The characters of Chinese and Japanese: ideographs, kana, and their punctuation and full-width forms.
bool IsIdeographic(char16_t unit) {
  return (unit >= 0x2E80 && unit < 0xA000) || (unit >= 0xF900 && unit < 0xFB00) ||
         (unit >= 0xFF00 && unit < 0xFFF0);
}

// Those scripts have no blanks. A line may end beside any of their characters, as long as punctuation,
// small kana and the long-vowel mark stay with the character that they belong to.
bool MayBreakBetween(char16_t before, char16_t after) {
  constexpr std::u16string_view kNeverLast = u"([{（［｛「『【〈《〔“‘";
  constexpr std::u16string_view kNeverFirst =
      u")]}）］｝」』】〉》〕”’,.:;!?%、。，．：；！？％…・ー々"
      u"ぁぃぅぇぉっゃゅょァィゥェォッャュョ";
  return (IsIdeographic(before) || IsIdeographic(after)) && kNeverLast.find(before) == kNeverLast.npos &&
         kNeverFirst.find(after) == kNeverFirst.npos;
}

// One character for each unit. Skia never sees the UTF-16: it reads past a lone surrogate.
std::u32string ShownCharacters(std::u16string_view text) {
  std::u32string shown;
  shown.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra entry after it keeps the
      // indices in step with the UTF-16.
      shown += 0x10000 + ((unit - 0xD800) << 10) + (text[++i] - 0xDC00);
      shown += kContinuation;
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      shown += kReplacementCharacter;
    } else {
      shown += IsWhitespace(unit) ? u' ' : unit;
    }
  }
  return shown;
}

float AlignedOffset(Align alignment, float spare) {
  if (alignment == Align::kCentre) return spare / 2;
  return alignment == Align::kEnd ? spare : 0;
}

}  // namespace

void CTextLayout::SetText(std::u16string_view text) {
  text_.clear();
  colours_.clear();
  lines_.clear();
  offsets_.clear();
  text = text.substr(0, std::min(text.find(u'\0'), kMaxLength));
  while (!text.empty()) {
    const auto escape = ParseColourEscape(text);
    if (!escape) text_ += text.front();
    // The index is that of the next plain character, so escapes in a row share one, and the last
    // of them wins in DrawLine.
    if (escape && escape->colour) colours_.push_back({text_.size(), *escape->colour});
    text.remove_prefix(escape ? escape->length : 1);
  }
  shown_ = ShownCharacters(text_);
}

void CTextLayout::Arrange(const TextStyle& style, const Rect& box) {
  style_ = style;
  Measure();
  BreakLines(box.width);
  PlaceLines(box);
}

void CTextLayout::Measure() {
  const SkPaint paint = MakeTextPaint(style_.font, style_.font_size);
  SkPaint::FontMetrics metrics;
  paint.getFontMetrics(&metrics);
  ascent_ = -metrics.fAscent;
  line_height_ = paint.getTextSize() * style_.line_spacing_factor + style_.line_spacing_extra;

  std::vector<SkScalar> advances(shown_.size());
  paint.getTextWidths(shown_.data(), shown_.size() * sizeof(char32_t), advances.data());
  offsets_.assign(shown_.size() + 1, 0);
  for (size_t i = 0; i < shown_.size(); ++i) {
    // Each advance is rounded before it is added, so adjoining runs add up exactly: two advances
    // of 7.4 give the offsets 0, 7 and 14. DrawLine places the glyphs by the same offsets.
    offsets_[i + 1] = offsets_[i] + (shown_[i] == kContinuation ? 0 : SkScalarRoundToInt(advances[i]));
  }
}

int CTextLayout::MeasureTextRun(size_t start, size_t end) const {
  if (offsets_.empty()) return 0;
  end = std::min(end, text_.size());
  return offsets_[end] - offsets_[std::min(start, end)];
}

// The two breakers return the start of the next line, and take at least one character.
size_t CTextLayout::BreakTextAtWidth(size_t start, int width) const {
  // With a width of 25 and characters of 10, the loop stops after three, at 30 pixels. Three
  // letters stay together, but of three ideographs the last goes to the next line.
  size_t next = start + 1;
  while (next < text_.size() && (MeasureTextRun(start, next) < width || shown_[next] == kContinuation))
    ++next;
  // The last character may pass the edge, but an ideograph is too wide for the room that is left there.
  const bool cut_in_half = IsIdeographic(text_[next - 1]) && MeasureTextRun(start, next) > width;
  return cut_in_half && next - 1 > start ? next - 1 : next;
}

// `word` is the latest place where the line may end. In "abc defgh", with characters of 10 and a
// width of 50, the 'e' passes the edge and the next line starts at 4. A word too long for a line
// has no such place and is cut.
size_t CTextLayout::BreakTextAtWord(size_t start, int width) const {
  size_t word = start;
  for (size_t i = start; i < text_.size(); ++i) {
    if (text_[i] == u'\n') return i + 1;
    if (IsWhitespace(text_[i])) {
      word = i + 1;  // Whitespace may hang over the edge.
    } else if (i > start && shown_[i] != kContinuation) {
      if (MayBreakBetween(text_[i - 1], text_[i])) word = i;
      // `i` is past `start` here, so even a cut takes a character and BreakLines moves on.
      if (MeasureTextRun(start, i + 1) > width) return word > start ? word : i;
    }
  }
  return text_.size();
}

// Drops a single line feed or blank, and only with word wrap. A blank at the very end of the text
// stays and counts in the width of its line.
size_t CTextLayout::EndOfLine(size_t start, size_t next) const {
  if (!style_.word_wrap || next == start) return next;
  const char16_t last = text_[next - 1];
  return last == u'\n' || (last == u' ' && next < text_.size()) ? next - 1 : next;
}

void CTextLayout::BreakLines(int width) {
  lines_.clear();
  // The breakers take a character even where none fits, so a box without width is turned away
  // here.
  if (width <= 0) return;
  if (text_.empty()) return lines_.push_back({});

  for (size_t start = 0; start < text_.size();) {
    const size_t next = style_.word_wrap ? BreakTextAtWord(start, width) : BreakTextAtWidth(start, width);
    lines_.push_back({start, EndOfLine(start, next)});
    if (!style_.multi_line) return;
    start = next;
  }
  if (text_.back() == u'\n') lines_.push_back({text_.size(), text_.size()});
}

size_t CTextLayout::CountLines() const {
  const bool after_final_line_feed = lines_.size() > 1 && lines_.back().start == text_.size();
  return lines_.size() - after_final_line_feed;
}

void CTextLayout::PlaceLines(const Rect& box) {
  // Two lines of 22 in a box 100 high leave 56, so centred text starts 28 below the top. The sum
  // stays a float, so that rounding errors do not build up from line to line.
  float baseline = box.y + AlignedOffset(style_.vertical_alignment, box.height - GetTextHeight()) + ascent_;
  for (Line& line : lines_) {
    const int spare = box.width - MeasureTextRun(line.start, line.end);
    line.x = box.x + SkScalarRoundToInt(AlignedOffset(style_.horizontal_alignment, spare));
    line.baseline = SkScalarRoundToInt(baseline);
    baseline += line_height_;
  }
}

int CTextLayout::GetWidestLine() const {
  int widest = 0;
  for (const Line& line : lines_) widest = std::max(widest, MeasureTextRun(line.start, line.end));
  return widest;
}

size_t CTextLayout::LineOfIndex(size_t index) const {
  // An index equal to a line's end stays on that line, even where the next line starts at the same
  // index.
  size_t line = 0;
  while (line + 1 < lines_.size() && lines_[line].end < index) ++line;
  return line;
}

size_t CTextLayout::CharIndexAtX(Round round, size_t line, int x) const {
  if (line >= lines_.size()) return 0;
  const size_t start = lines_[line].start;
  size_t index = start;
  while (index < lines_[line].end && MeasureTextRun(start, index) < x) ++index;
  // With characters of 10, an `x` of 14 stops the loop at the second boundary, which kUp returns,
  // while kDown steps back to the first. At 20 both return the second.
  const bool overshot = index > start && MeasureTextRun(start, index) > x;
  return round == Round::kDown && overshot ? index - 1 : index;
}

size_t CTextLayout::CaretIndexAtX(size_t line, int x) const {
  if (line >= lines_.size()) return 0;
  const size_t before = CharIndexAtX(Round::kDown, line, x);
  const size_t after = CharIndexAtX(Round::kUp, line, x);
  const size_t start = lines_[line].start;
  // Halfway, the later boundary wins: with characters of 10, 14 gives the first boundary and 15
  // the second.
  return x - MeasureTextRun(start, before) < MeasureTextRun(start, after) - x ? before : after;
}

void CTextLayout::Draw(SkCanvas& canvas, const SkPaint& paint, bool plain) const {
  for (const Line& line : lines_) {
    const float reach = 2 * paint.getTextSize();
    if (!canvas.quickRejectY(line.baseline - reach, line.baseline + reach))
      DrawLine(canvas, paint, line, plain);
  }
}

// One call of Skia for each run of one colour.
void CTextLayout::DrawLine(SkCanvas& canvas, const SkPaint& paint, const Line& line, bool plain) const {
  SkPaint run_paint = paint;
  std::u32string run;
  std::vector<SkScalar> positions;
  const auto flush = [&] {
    canvas.drawPosTextH(run.data(), run.size() * sizeof(char32_t), positions.data(),
                        SkIntToScalar(line.baseline), run_paint);
    run.clear();
    positions.clear();
  };

  // Each line starts again from the first change, so a colour set on an earlier line carries over.
  // A plain drawing starts at the end of the changes and keeps the paint's colour.
  auto change = plain ? colours_.end() : colours_.begin();
  for (size_t i = line.start; i < line.end; ++i) {
    for (; change != colours_.end() && change->index <= i; ++change) {
      flush();
      run_paint.setColor(change->colour);
    }
    // Skia takes one position for each character of the run, so the second half of a pair adds
    // neither.
    if (shown_[i] == kContinuation) continue;
    run += shown_[i];
    positions.push_back(SkIntToScalar(line.x + MeasureTextRun(line.start, i)));
  }
  flush();
}

void CTextLayout::DrawCaret(SkCanvas& canvas, const SkPaint& paint, size_t index) const {
  // There are no lines before Arrange, or in a box without width.
  if (lines_.empty()) return;
  const Line& line = lines_[LineOfIndex(index)];
  const int x = line.x + MeasureTextRun(line.start, index);
  canvas.drawIRect(SkIRect::MakeXYWH(x, line.baseline - kCaretHeight, 1, kCaretHeight), paint);
}

}  // namespace ui
