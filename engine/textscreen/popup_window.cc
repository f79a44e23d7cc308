#include "engine/textscreen/popup_window.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/strings/format.h"
#include "engine/textscreen/text_layout.h"
#include "engine/textscreen/text_screen.h"
#include "uefi/event.h"

namespace engine {
namespace {

constexpr int kMarginOfNarrowedWindow = 10;
constexpr int kTitleBarRows = 2;

// Of a title that is too wide, this many of the characters that would fit give way to "..." and the frame.
constexpr size_t kTitleCut = 7;

std::vector<POPUP_WINDOW*>& WindowsWithBackground() { return TextScreen::Current().windows_with_background; }

uefi::RaisedTpl NoTimers() { return uefi::RaisedTpl(std::max<EFI_TPL>(uefi::CurrentTpl(), TPL_CALLBACK)); }

void Unlist(const POPUP_WINDOW* window) { std::erase(WindowsWithBackground(), window); }

}  // namespace

POPUP_WINDOW::POPUP_WINDOW() {
  const ControlColours colours = GetControlColors();
  SetAttributes(colours.popup_foreground, colours.popup_background);
}

POPUP_WINDOW::~POPUP_WINDOW() {
  if (!background_screen_) return;
  const auto no_timers = NoTimers();
  const std::vector<POPUP_WINDOW*>& windows = WindowsWithBackground();
  const auto place = std::find(windows.begin(), windows.end(), this);
  const std::vector<POPUP_WINDOW*> later(place == windows.end() ? place : place + 1, windows.end());
  Unlist(this);
  RestoreScreen(std::move(background_screen_));
  if (later.empty()) return;

  for (POPUP_WINDOW* window : later) {
    window->SaveBackground();
    window->Draw();
  }
  FlushScreen();
}

void POPUP_WINDOW::SaveBackground() {
  const auto no_timers = NoTimers();
  Unlist(this);
  background_screen_ = SaveScreen();
  if (background_screen_) WindowsWithBackground().push_back(this);
}

void POPUP_WINDOW::ForgetBackground() {
  const auto no_timers = NoTimers();
  Unlist(this);
  background_screen_.reset();
}

bool POPUP_WINDOW::SetFocus(bool focus) {
  focused_ = focus;
  return true;
}

void POPUP_WINDOW::UseExtendedLayout(std::optional<std::u16string> body) {
  extended_ = true;
  body_ = std::move(body);
}

void POPUP_WINDOW::Erase() {
  if (!background_screen_) return;
  CurrentScreen() = *background_screen_;
  MarkScreenChanged();
}

EFI_STATUS POPUP_WINDOW::Draw() {
  if (area_.width > ScreenColumns()) area_.width = ScreenColumns() - kMarginOfNarrowedWindow;
  SetPosition((ScreenColumns() - area_.width) / 2, (ScreenRows() - area_.height) / 2);
  if (extended_) {
    DrawExtended();
  } else {
    DrawBox(area_, attribute(), {.frame = true, .shadow = true});
    DrawTitle(area_.row);
    MarkRowsChanged(area_.row, area_.bottom() + 1);
  }
  return EFI_SUCCESS;
}

void POPUP_WINDOW::DrawExtended() const {
  const auto body = body_ ? SplitAtLineEnds(*body_) : std::vector<std::u16string_view>();
  const int rows_above = title_ ? kTitleBarRows : 0;
  const int rows_below = body_ ? static_cast<int>(body.size()) + 1 : 0;
  const CellRect outer = {area_.column, area_.row - rows_above, area_.width,
                          area_.height + rows_above + rows_below};

  // The outer frame leaves of the inner one only the lines that set off the title and the body.
  FillRectangle(outer, attribute());
  DrawBoxFrame(area_);
  DrawBoxFrame(outer);

  DrawTitle(area_.row - 1);
  int row = area_.bottom() + 1;
  for (const std::u16string_view line : body) {
    DrawAlignedText(area_.column + 1, area_.right(), row++, Alignment::kCentre,
                    Ellipsize(line, area_.width - 2), kKeepAttribute);
  }
  MarkRowsChanged(outer.row, outer.bottom());
}

void POPUP_WINDOW::DrawTitle(int row) const {
  if (!title_) return;
  const IfrOp question = record().question;
  const bool plain =
      record().type == ControlType::kOneOf || question.Is(IfrOpcode::kRef) || question.Is(IfrOpcode::kString);
  std::u16string title = plain ? StripEscapeSequences(*title_) : *title_;

  if (question.Is(IfrOpcode::kPassword) || question.Is(IfrOpcode::kString)) {
    const int width = std::max(area_.width, 1);
    const int lines = (static_cast<int>(title.size()) + width - 1) / width;
    DrawFormattedText(area_.column + 2, row, width - 3, lines, title, kKeepAttribute);
    return;
  }
  if (TextColumns(title) > area_.width) {
    title.resize(std::max(CountCharsThatFit(title, area_.width), kTitleCut) - kTitleCut);
    title += u"...";
  }
  DrawCaption(row, title);
}

void POPUP_WINDOW::DrawCaption(int row, std::u16string_view text) const {
  DrawAlignedText(0, ScreenColumns(), row, Alignment::kCentre, FormatText(u" %s ", text), kKeepAttribute);
}

}  // namespace engine
