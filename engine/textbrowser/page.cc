#include "engine/textbrowser/page.h"

#include "engine/browser/refresh.h"
#include "engine/strings/hii_strings.h"
#include "engine/textbrowser/navigation.h"
#include "engine/textscreen/action_input.h"
#include "engine/textscreen/screen.h"
#include "engine/upcalls.h"
#include "strings/engine.h"
#include "strings/text_browser.h"

namespace engine {

PAGE::PAGE(const PAGE_RECORD& record, const ControlFactory& make_control) : record_(record) {
  record_.controls.clear();
  for (CONTROL_RECORD* control : record.controls) {
    if (!control->question || GetConditionValue(*control) != kSpecialList) {
      record_.controls.push_back(control);
      continue;
    }
    for (auto& element : ExpandList(*control)) {
      record_.controls.push_back(&element->control);
      elements_.push_back(std::move(element));
    }
  }

  frames_.resize(CurrentFrameStyle().frames.size());
  for (const FRAME_LAYOUT& layout : CurrentFrameStyle().frames) {
    auto& frame = frames_[static_cast<size_t>(layout.type)];
    frame = std::make_unique<FRAME>(layout, make_control);
    frame->FillFrame(record_);
  }
  const auto title = record.title_bar != 0 ? GetHiiString(record.hii_handle, record.title_bar) : std::nullopt;
  Frame(FrameType::kTitleBar).SetText(title.value_or(OwnString(STR_TITLE_LINE)));
  Frame(FrameType::kKeyHelpArea).SetText(OwnString(STR_KEY_HELP));
}

FRAME& PAGE::Frame(FrameType type) const { return *frames_[static_cast<size_t>(type)]; }

std::optional<uint16_t> PAGE::FindListElement(const CONTROL_RECORD& control) const {
  for (const auto& element : elements_) {
    if (&element->control == &control) return element->index;
  }
  return std::nullopt;
}

void PAGE::FocusQuestion(uint16_t question_id) {
  const auto position = FindQuestionInPage(index(), question_id);
  if (!position) return;
  const auto controls = page_area().controls();
  for (size_t i = 0; i < controls.size(); ++i) {
    if (&controls[i]->record() == GetPageControl(index(), *position)) page_area().GoTo({i});
  }
}

// Fills what lies between the frames, which also takes the last message box off the screen.
void PAGE::DrawBackdrop() const {
  const CellRect& key_help = Frame(FrameType::kKeyHelpArea).layout().area;
  const FRAME_LAYOUT& area = page_area().layout();
  const int top = area.area.row - 1;
  const CellRect border = {0, top, ScreenColumns(), Frame(FrameType::kBottomLine).layout().area.row - top};
  const int divider = key_help.column - 1;

  for (int row = top; row <= border.bottom(); ++row) {
    DrawText(0, row, std::u16string(border.width, u' '), area.foreground | area.background);
    DrawText(divider, row, {&kLineVertical, 1}, kKeepAttribute);
  }
  DrawBoxFrame(border);
  DrawText(divider, top, u"┬", kKeepAttribute);
  DrawText(divider, border.bottom(), u"┴", kKeepAttribute);
  DrawRule(divider, key_help.row - 1, border.width - divider, kJunctionLeft, kJunctionRight);
  MarkScreenChanged();
}

void PAGE::UpdateHelpFrame() {
  const CONTROL* control = page_area().selected_control();
  const auto help = control && control->record().help != 0
                        ? GetHiiString(control->record().hii_handle, control->record().help)
                        : std::nullopt;
  Frame(FrameType::kHelpArea).SetText(help.value_or(u""));
}

void PAGE::Draw() {
  if (IsEditing()) {
    page_area().Draw();
    return;
  }
  DrawBackdrop();
  for (const auto& frame : frames_) {
    // Drawing the page area, which comes first, can move its selection.
    if (frame->type() == FrameType::kHelpArea) UpdateHelpFrame();
    frame->Draw();
  }
}

EFI_STATUS PAGE::HandleAction(ACTION_INPUT& input, bool is_hot_key) {
  if (input.timer()) {
    // A refresh would overwrite what is being typed.
    return IsEditing() ? EFI_UNSUPPORTED : page_area().HandleAction(input);
  }
  if (!input.key()) return EFI_UNSUPPORTED;
  if (page_area().HandleAction(input) != EFI_UNSUPPORTED) return EFI_SUCCESS;

  // The selection still moves on an inconsistent page, so that the user can get at what is wrong.
  const KeyAction action = input.Meaning();
  if ((action != KeyAction::kNone || is_hot_key) && CheckPageInconsistency(record_)) input.ClearAction();
  if (page_area().Navigate(action) == EFI_SUCCESS) return EFI_SUCCESS;

  for (const auto& frame : std::span(frames_).subspan(1)) {
    if (frame->HandleAction(input) == EFI_SUCCESS) return EFI_SUCCESS;
  }
  return EFI_UNSUPPORTED;
}

}  // namespace engine
