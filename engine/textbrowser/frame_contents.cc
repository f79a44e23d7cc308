#include "engine/textbrowser/frame_contents.h"

#include "engine/strings/hii_strings.h"
#include "engine/textscreen/static_text.h"
#include "strings/engine.h"
#include "strings/text_browser.h"
#include "strings/text_screen.h"

namespace engine {
namespace {

CONTROL_RECORD ExitItem(EFI_STRING_ID prompt, EFI_STRING_ID help) {
  return {.type = ControlType::kPromptItem, .prompt = prompt, .help = help};
}

std::span<const CONTROL_RECORD> ExitItems() {
  static const CONTROL_RECORD kItems[] = {
      ExitItem(STR_LOAD_FAIL_SAFE, STR_LOAD_FAIL_SAFE_HELP),
      ExitItem(STR_LOAD_OPTIMIZED, STR_LOAD_OPTIMIZED_HELP),
      ExitItem(STR_SAVE_EXIT, STR_SAVE_EXIT_HELP),
      ExitItem(STR_EXIT_NO_SAVE, STR_EXIT_NO_SAVE_HELP),
      ExitItem(STR_SAVE_RESET, STR_SAVE_RESET_HELP),
      ExitItem(STR_RESET_NO_SAVE, STR_RESET_NO_SAVE_HELP),
  };
  return kItems;
}

// The colours that the controls of a frame take while they are made.
ControlColours ColoursWithin(const FRAME_LAYOUT& frame) {
  ControlColours colours = GetDefaultColors();
  colours.background = colours.current_background = colours.focused_background = frame.background;
  colours.normal_background = colours.prompt_background = colours.popup_background = frame.background;
  if (frame.type == FrameType::kMenuBar) {
    colours.current_background = kOnLightGrey;
    colours.current_foreground = kTextBlue;
    colours.popup_foreground = kTextLightGrey;
    colours.popup_background = kOnBlue;
  }
  return colours;
}

}  // namespace

EFI_STATUS FrameContents::FillFrame(const PAGE_RECORD& page) {
  const ScopedDefaultColours colours(ColoursWithin(layout_));
  switch (layout_.type) {
    case FrameType::kPageArea:
      FillPageFrame(page);
      break;
    case FrameType::kTitleBar:
      FillTitleFrame(Alignment::kCentre, 0);
      break;
    case FrameType::kHelpArea:
    case FrameType::kKeyHelpArea:
      FillTitleFrame(Alignment::kLeft, 0);
      break;
    case FrameType::kBottomLine:
      FillTitleFrame(Alignment::kCentre, STR_VERSION_LINE);
      break;
    case FrameType::kMenuBar:
      return FillMenuBar(page);
  }
  return EFI_SUCCESS;
}

void FrameContents::FillPageFrame(const PAGE_RECORD& page) {
  if (page.index == kRootPage) {
    for (const CONTROL_RECORD& item : ExitItems()) AddControlToFrame(item);
  } else {
    for (const CONTROL_RECORD* record : page.controls) AddControlToFrame(*record);
  }
}

void FrameContents::AddControlToFrame(const CONTROL_RECORD& record) {
  if (!EFI_ERROR(FrameAddControl(record)) && !selected_) FocusFrameControl(controls_.size() - 1);
}

void FrameContents::FillTitleFrame(Alignment alignment, EFI_STRING_ID text) {
  const int border = layout_.border ? 1 : 0;
  const int scroll_marks = layout_.type == FrameType::kHelpArea ? 1 : 0;
  auto control = std::make_unique<STATIC_TEXT_CONTROL>();
  control->SetText(text != 0 ? OwnString(text) : u"");
  control->SetAlignment(alignment);
  control->set_frame_type(layout_.type);
  control->SetPosition(layout_.area.column + border, layout_.area.row + border);
  control->SetDimensions(layout_.area.width - 2 * border - scroll_marks, layout_.area.height - 2 * border);
  control->SetAttributes(layout_.foreground, layout_.background);
  controls_.push_back(std::move(control));
}

EFI_STATUS FrameContents::FillMenuBar(const PAGE_RECORD& page) {
  menu_bar_record_ = {.type = ControlType::kMenuBar, .page = page.index};
  return FrameAddControl(menu_bar_record_);
}

EFI_STATUS FrameContents::FrameAddControl(const CONTROL_RECORD& record) {
  std::unique_ptr<CONTROL> control = make_control_(record.type);
  if (!control) return EFI_UNSUPPORTED;
  if (const EFI_STATUS status = control->Initialize(record); EFI_ERROR(status)) return status;

  const CellRect& frame = layout_.area;
  const int margin = CurrentFrameStyle().margin;
  const int index = static_cast<int>(controls_.size());
  control->set_frame_type(layout_.type);
  control->SetDimensions(layout_.type == FrameType::kMenuBar ? frame.width : frame.width - 2 * margin, 1);
  control->SetPosition(frame.column + margin, frame.row + index);
  controls_.push_back(std::move(control));

  // Until the frame is drawn, every control is one row high.
  if (index < frame.height - (layout_.border ? 2 : 0)) last_visible_ = index;
  return EFI_SUCCESS;
}

bool FrameContents::FocusFrameControl(size_t index) {
  if (index >= controls_.size() || !controls_[index]->SetFocus(true)) return false;
  for (size_t other = 0; other < controls_.size(); ++other) {
    if (other != index) controls_[other]->SetFocus(false);
  }
  selected_ = index;
  return true;
}

void FrameContents::GoToTop() {
  first_visible_ = 0;
  for (size_t index = 0; index < controls_.size(); ++index) {
    if (FocusFrameControl(index)) return;
  }
}

size_t FrameContents::CountFittingItems(size_t start, Direction direction) const {
  size_t last_passed = start;
  int rows = 0;
  // Going backward ends when the index wraps round.
  for (size_t index = start; index < controls_.size(); direction == Direction::kForward ? ++index : --index) {
    if (controls_[index]->IsShown()) rows += controls_[index]->area().height;
    if (rows >= layout_.area.height) break;
    last_passed = index;
  }
  return last_passed;
}

}  // namespace engine
