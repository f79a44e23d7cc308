#include "engine/browser/question_edits.h"

#include <algorithm>

#include "engine/browser/callbacks.h"
#include "engine/browser/date_time.h"
#include "engine/core/driver_instance.h"
#include "engine/variables/cache.h"
#include "engine/variables/load_order.h"

namespace engine {

bool IsDeletionQuestion(const CONTROL_RECORD& control) {
  return control.variable == kDeleteBootOptionVariable || control.variable == kDeleteDriverOptionVariable;
}

size_t SyncSelectedOption(const CONTROL_RECORD& control, std::span<const QuestionOption> options) {
  if (options.empty() || IsDeletionQuestion(control)) return 0;
  const size_t width = GetQuestionWidth(control.question);
  if (!ReadVariableNumber(control.variable, control.offset, width)) return 0;
  const auto find = [&](bool use_defaults) {
    const auto value = ReadVariableNumber(control.variable, control.offset, width, use_defaults);
    return value ? std::ranges::find(options, *value, &QuestionOption::value) : options.end();
  };

  auto option = find(/*use_defaults=*/false);
  if (option == options.end()) {
    if (LoadOrderKind(control.variable)) return 0;
    if (!control.standard_default.empty()) option = find(/*use_defaults=*/true);
    if (option == options.end()) option = std::ranges::min_element(options, {}, &QuestionOption::value);
    // This is not the user's edit, so it must not make a save fail when the store takes no writes.
    const bool edited = IsVariableEdited(control.variable);
    WriteVariableNumber(control.variable, control.offset, width, option->value);
    if (!edited) AcceptCachedVariable(control.variable);
  }
  return option - options.begin();
}

void EditQuestion(const CONTROL_RECORD& control, const std::function<EFI_STATUS()>& store) {
  const bool calls_back = control.Has(kControlInteractive) && !IsKeptByClock(control);
  SaveControlOldValue(calls_back ? &control : nullptr);
  EFI_STATUS status = store();
  if (!EFI_ERROR(status) && calls_back) {
    status = InvokeControlCallback(control, control.question_id, EngineAction::kChanging);
  }
  SaveControlOldValue(nullptr);
  if (!EFI_ERROR(status) && control.Has(kControlResetRequired)) SetResetRequired(true);
}

}  // namespace engine
