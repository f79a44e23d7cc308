#include "engine/textbrowser/control_map.h"

#include "engine/browser/question_edits.h"
#include "engine/core/driver_instance.h"
#include "engine/textbrowser/application.h"
#include "engine/textbrowser/date_time_controls.h"
#include "engine/textbrowser/entry_controls.h"
#include "engine/textbrowser/menu_bar.h"
#include "engine/textbrowser/numeric_control.h"
#include "engine/textbrowser/option_controls.h"
#include "engine/textbrowser/services.h"
#include "engine/textbrowser/simple_controls.h"
#include "engine/textscreen/query_box.h"
#include "engine/textscreen/static_text.h"
#include "engine/upcalls.h"
#include "engine/variables/cache.h"
#include "engine/variables/first_error.h"
#include "engine/variables/load_order.h"
#include "strings/dialogs.h"

namespace engine {
namespace {

void OnMenuBarSelected(APPLICATION& application, const CONTROL_RECORD&, const ObjectEvent& event) {
  if (const auto* page = std::get_if<Selected>(&event)) application.OpenTopLevelPage(page->index);
}

void OnSubmenuSelected(APPLICATION& application, const CONTROL_RECORD& control, const ObjectEvent&) {
  // A driver-health entry learns its destination only now.
  CONTROL_RECORD reference = control;
  ProcessSpecialControl(application, reference, application.page().FindListElement(control));
  application.OpenPage(reference.destination_page, reference.destination_question);
}

EFI_STATUS WriteEnteredValue(const ValueEntered& entered) {
  if (!IsOrderVariable(entered.variable))
    return WriteVariableValue(entered.variable, entered.offset, entered.value);

  // The cache takes an order one position at a time.
  FirstError result;
  for (size_t at = 0; at + sizeof(uint16_t) <= entered.value.size(); at += sizeof(uint16_t)) {
    result.Note(WriteVariableValue(entered.variable, entered.offset + at,
                                   entered.value.subspan(at, sizeof(uint16_t))));
  }
  return result.status();
}

void OnControlValueChanged(APPLICATION& application, const CONTROL_RECORD& control,
                           const ObjectEvent& event) {
  const auto* entered = std::get_if<ValueEntered>(&event);
  if (!entered) return;
  const bool deletes = IsDeletionQuestion(control);
  EditQuestion(control, [&] {
    return deletes ? DeleteChosenOption(control, ByteReader(entered->value).U16())
                   : WriteEnteredValue(*entered);
  });
  if (deletes || control.variable == kLanguageVariable) application.ReloadPage();
}

void OnPasswordChanged(APPLICATION&, const CONTROL_RECORD& control, const ObjectEvent& event) {
  const auto* entered = std::get_if<ValueEntered>(&event);
  if (!entered) return;
  // A view, so that there is no further copy to wipe.
  const std::u16string_view field(reinterpret_cast<const char16_t*>(entered->value.data()),
                                  entered->value.size() / sizeof(char16_t));
  switch (StorePassword(control, field.substr(0, field.find(u'\0')))) {
    case PasswordResult::kStored:
      if (control.Has(kControlResetRequired)) SetResetRequired(true);
      break;
    case PasswordResult::kRefused:
      AskQuery(kInvalidPasswordQuery, BoxKind::kOk);
      break;
    case PasswordResult::kDriveRefused:
      AskQuery(OwnQuery(STR_ERROR, STR_DRIVE_REFUSED_PASSWORD), BoxKind::kOk);
      break;
  }
}

template <typename Control>
std::unique_ptr<CONTROL> Make() {
  return std::make_unique<Control>();
}

struct ControlTypeRow {
  ControlType type;
  std::unique_ptr<CONTROL> (*make)();
  void (*callback)(APPLICATION&, const CONTROL_RECORD&, const ObjectEvent&) = nullptr;
};

constexpr ControlTypeRow CONTROL_TYPE_MAP[] = {
    {ControlType::kMenuBar, Make<MENU_BAR_CONTROL>, OnMenuBarSelected},
    {ControlType::kRef, Make<SUBMENU_CONTROL>, OnSubmenuSelected},
    {ControlType::kPromptItem, Make<PROMPT_ITEM_CONTROL>},
    {ControlType::kText, Make<TEXT_CONTROL>},
    {ControlType::kString, Make<STRING_CONTROL>, OnControlValueChanged},
    {ControlType::kDate, Make<DATE_CONTROL>},
    {ControlType::kTime, Make<TIME_CONTROL>},
    {ControlType::kOneOf, Make<POPUP_CONTROL>, OnControlValueChanged},
    {ControlType::kCheckBox, Make<POPUP_CONTROL>, OnControlValueChanged},
    {ControlType::kSubtitle, Make<STATIC_TEXT_CONTROL>},
    {ControlType::kNumeric, Make<NUMERIC_CONTROL>, OnControlValueChanged},
    {ControlType::kOrderedList, Make<ORDERED_LIST_CONTROL>, OnControlValueChanged},
    {ControlType::kPassword, Make<PASSWORD_CONTROL>, OnPasswordChanged},
    {ControlType::kAction, Make<ACTION_CONTROL>},
    {ControlType::kResetButton, Make<RESET_BUTTON_CONTROL>},
};

}  // namespace

std::unique_ptr<CONTROL> MakeControl(APPLICATION& application, ControlType type) {
  for (const ControlTypeRow& row : CONTROL_TYPE_MAP) {
    if (row.type != type) continue;
    std::unique_ptr<CONTROL> control = row.make();
    if (row.callback) {
      control->SetCallback([&application, &row, &source = *control](const ObjectEvent& event) {
        row.callback(application, source.record(), event);
      });
    }
    return control;
  }
  return nullptr;
}

}  // namespace engine
