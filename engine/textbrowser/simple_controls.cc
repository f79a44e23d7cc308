#include "engine/textbrowser/simple_controls.h"

#include "engine/browser/callbacks.h"
#include "engine/core/driver_instance.h"
#include "engine/ifr/config_routing.h"
#include "engine/strings/hii_strings.h"
#include "engine/textbrowser/default_store.h"
#include "engine/textscreen/action_input.h"
#include "engine/textscreen/text_layout.h"

namespace engine {
namespace {

EFI_STATUS CallDriverIfInteractive(const CONTROL_RECORD& control) {
  if (!control.Has(kControlInteractive)) return EFI_SUCCESS;
  SaveControlOldValue(nullptr);
  return InvokeControlCallback(control, control.question_id, EngineAction::kChanging);
}

}  // namespace

EFI_STATUS PROMPT_ITEM_CONTROL::HandleInput(ACTION_INPUT& input) {
  if (!input.key() || !IsActivation(input)) return EFI_UNSUPPORTED;
  Report(Activated{});
  return EFI_SUCCESS;
}

void SUBMENU_CONTROL::Paint() {
  const Attribute colours = focused_ ? UnlessGreyed(colours_.focused_prompt, colours_.focused_background)
                                     : UnlessGreyed(colours_.normal_prompt, colours_.normal_background);
  DrawText(area_.column - CurrentFrameStyle().margin, area_.row, u"► ", colours);
  DrawWithin(area_.column, area_.width, area_.height < 2 ? Ellipsize(Prompt(), area_.width) : Prompt(),
             colours);
}

EFI_STATUS SUBMENU_CONTROL::HandleInput(ACTION_INPUT& input) {
  if (!focused_ || !IsActivation(input)) return EFI_UNSUPPORTED;
  const EFI_STATUS status = CallDriverIfInteractive(record());
  if (!EFI_ERROR(status) || status == EFI_UNSUPPORTED) Report(Activated{});
  return EFI_SUCCESS;
}

EFI_STATUS RESET_BUTTON_CONTROL::HandleInput(ACTION_INPUT& input) {
  if (input.Meaning() != KeyAction::kEnter) return EFI_UNSUPPORTED;
  return ApplyDefaultStore(record(), record().question[ifr::kResetDefaultId]);
}

EFI_STATUS ACTION_CONTROL::HandleInput(ACTION_INPUT& input) {
  if (!IsActivation(input)) return EFI_UNSUPPORTED;
  if (record().Has(kControlResetRequired)) SetResetRequired(true);
  ApplyActionQuestionConfig(record());
  CallDriverIfInteractive(record());
  return EFI_SUCCESS;
}

EFI_STATUS ACTION_CONTROL::Refresh() {
  const bool polled =
      record().Has(kControlInteractive) && GetEnclosingSuppressValue(record()) == kPolledActionValue;
  return polled ? InvokeControlCallbackWithString(record(), record().question_id) : EFI_SUCCESS;
}

std::u16string TEXT_CONTROL::SecondText() const {
  const EFI_STRING_ID id = record().question[ifr::kTextTwo];
  return id != 0 ? GetHiiString(record().hii_handle, id).value_or(u"") : u"";
}

void TEXT_CONTROL::Paint() {
  const Attribute colours = kTextDarkGrey | colours_.background;
  DrawWithin(area_.column, PromptColumns(), Prompt(), colours);
  DrawWithin(ValueColumn(), SecondTextColumns(), SecondText(), colours);
}

}  // namespace engine
