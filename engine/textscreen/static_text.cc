#include "engine/textscreen/static_text.h"

#include <algorithm>

#include "engine/ifr/question.h"
#include "engine/strings/hii_strings.h"
#include "engine/textscreen/action_input.h"
#include "engine/textscreen/screen.h"
#include "engine/textscreen/text_layout.h"

namespace engine {

EFI_STATUS STATIC_TEXT_CONTROL::Initialize(const CONTROL_RECORD& record) {
  if (const EFI_STATUS status = CONTROL::Initialize(record); EFI_ERROR(status)) return status;
  background_ = GetControlColors().background;
  refresh_ = RefreshCountdown(record.refresh_period());
  return EFI_SUCCESS;
}

std::optional<std::u16string> STATIC_TEXT_CONTROL::Text() const {
  return text_ ? text_ : GetHiiString(record().hii_handle, GetTitleToken(record().question));
}

std::optional<int> STATIC_TEXT_CONTROL::GetHeight(const FRAME_LAYOUT* frame) {
  if (frame) area_.width = frame->area.width - CurrentFrameStyle().margin - 2;
  const auto text = Text();
  if (!text) return std::nullopt;
  return static_cast<int>(SplitTextIntoLines(*text, area_.width).size());
}

EFI_STATUS STATIC_TEXT_CONTROL::Draw() {
  if (!IsShown()) return EFI_UNSUPPORTED;
  const Attribute colours =
      Condition() == ConditionResult::kGreyedOut ? kTextDarkGrey | background_ : attribute();

  const auto lines = SplitTextIntoLines(Text().value_or(u""), area_.width);
  const int line_count = static_cast<int>(lines.size());
  const bool is_help = frame_type_ == FrameType::kHelpArea;
  const bool scrolls = is_help && line_count > area_.height;
  scroll_offset_ = scrolls ? std::min(scroll_offset_, line_count - area_.height) : 0;

  // The column right of the help area may still hold a scroll mark.
  const std::u16string blank(std::max(area_.width, 0) + (is_help && !scrolls ? 1 : 0), u' ');
  for (int i = 0; i < area_.height; ++i) {
    const int row = area_.row + i;
    DrawText(area_.column, row, blank, colours);
    if (scroll_offset_ + i >= line_count) continue;
    DrawAlignedText(area_.column, area_.right() + 1, row, alignment_, lines[scroll_offset_ + i], colours);
  }
  MarkRowsChanged(area_.row, area_.bottom());
  if (scrolls) FlushScreen();
  return lines.empty() ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS;
}

EFI_STATUS STATIC_TEXT_CONTROL::HandleAction(ACTION_INPUT& input) {
  if (input.timer()) return refresh_.Tick() ? EFI_SUCCESS : EFI_UNSUPPORTED;

  const KeyAction action = input.Meaning();
  if (frame_type_ == FrameType::kHelpArea &&
      (action == KeyAction::kScrollHelpUp || action == KeyAction::kScrollHelpDown)) {
    scroll_offset_ = std::max(scroll_offset_ + (action == KeyAction::kScrollHelpUp ? -1 : 1), 0);
    Draw();
  }
  return EFI_UNSUPPORTED;
}

}  // namespace engine
