#include "engine/textbrowser/browser_control.h"

#include <algorithm>

#include "engine/browser/refresh.h"
#include "engine/ifr/question.h"
#include "engine/strings/hii_strings.h"
#include "engine/textbrowser/browser_options.h"
#include "engine/textscreen/action_input.h"
#include "engine/textscreen/screen.h"
#include "engine/textscreen/text_layout.h"

namespace engine {

void InstallDateTimeHandlers() { BrowserOptions::Current().date_time_handlers_installed = true; }
bool DateTimeHandlersInstalled() { return BrowserOptions::Current().date_time_handlers_installed; }

EFI_STATUS BrowserControl::Initialize(const CONTROL_RECORD& record) {
  colours_ = GetControlColors();
  refresh_ = RefreshCountdown(record.refresh_period());
  return CONTROL::Initialize(record);
}

EFI_STATUS BrowserControl::Draw() {
  const ConditionResult condition = Condition();
  greyed_ = condition == ConditionResult::kGreyedOut;
  if (condition != ConditionResult::kNone && !greyed_) return EFI_UNSUPPORTED;
  Paint();
  MarkRowsChanged(area_.row, area_.bottom());
  return greyed_ ? kDrawnGreyedOut : EFI_SUCCESS;
}

void BrowserControl::Paint() { DrawWithin(area_.column, area_.width, Prompt(), ItemColours()); }

EFI_STATUS BrowserControl::HandleAction(ACTION_INPUT& input) {
  if (input.timer()) return !editing_ && refresh_.Tick() ? Refresh() : EFI_UNSUPPORTED;
  return input.key() || input.mouse() ? HandleInput(input) : EFI_UNSUPPORTED;
}

bool BrowserControl::SetFocus(bool focus) {
  if (focus && Condition() != ConditionResult::kNone) return false;
  focused_ = focus;
  return true;
}

std::optional<int> BrowserControl::GetHeight(const FRAME_LAYOUT*) {
  return CountLines(Prompt(), area_.width);
}

bool BrowserControl::IsActivation(const ACTION_INPUT& input) const {
  const MouseInput* mouse = input.mouse();
  return input.Meaning() == KeyAction::kEnter && (!mouse || area_.Contains(mouse->column, mouse->row));
}

std::u16string BrowserControl::Prompt() const {
  const EFI_STRING_ID id = record().prompt != 0 ? record().prompt : GetQuestionPrompt(record().question);
  return GetHiiString(record().hii_handle, id).value_or(u" ");
}

Attribute BrowserControl::UnlessGreyed(Attribute foreground, Attribute background) const {
  return (greyed_ ? kTextDarkGrey : foreground) | background;
}

Attribute BrowserControl::ItemColours() const {
  return focused_ ? UnlessGreyed(colours_.focused_foreground, colours_.focused_background)
                  : UnlessGreyed(colours_.normal_foreground, colours_.normal_background);
}

void BrowserControl::DrawWithin(int column, int columns, std::u16string_view text, Attribute colours) const {
  if (area_.height < 2) {
    DrawText(column, area_.row, CutToFit(text, columns), colours);
  } else {
    DrawFormattedText(column, area_.row, columns, area_.height, text, colours);
  }
}

int BrowserControl::CountLines(std::u16string_view text, int columns) {
  return std::max(static_cast<int>(SplitTextIntoLines(text, columns).size()), 1);
}

std::optional<int> ValueControl::GetHeight(const FRAME_LAYOUT*) {
  return std::max(CountLines(Prompt(), PromptColumns()), ValueRows());
}

EFI_STATUS ValueControl::Refresh() { return RefreshControlValue(record()); }

Attribute ValueControl::PromptColours() const {
  return UnlessGreyed(focused_ ? colours_.focused_prompt : colours_.normal_prompt,
                      colours_.normal_background);
}

void ValueControl::DrawPrompt() const {
  DrawWithin(area_.column, PromptColumns(), Prompt(), PromptColours());
}

void ValueControl::ReportValue(ByteSpan value) const {
  Report(ValueEntered{record().variable, record().offset, value});
}

void ValueControl::ReportNumber(uint64_t value) const {
  ReportValue(BytesOf(value).first(std::min(GetQuestionWidth(record().question), sizeof(value))));
}

}  // namespace engine
