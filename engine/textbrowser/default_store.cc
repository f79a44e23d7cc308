#include "engine/textbrowser/default_store.h"

#include "engine/ifr/expression.h"
#include "engine/ifr/question.h"
#include "engine/variables/cache.h"

namespace engine {
namespace {

// The store whose computed defaults also become the standard ones.
constexpr uint16_t kRememberedStore = 1;

// A default of another width must neither reach into the next question nor leave part of the old value.
ByteVector FitToQuestion(ByteVector value, const CONTROL_RECORD& control) {
  value.resize(GetQuestionWidth(control.question));
  return value;
}

// Empty when the question's DEFAULT has no expression that gives a value.
ByteVector EvaluateDefaultExpression(const CONTROL_RECORD& control) {
  for (const IfrOp op : control.question.Inside()) {
    if (!op.Is(IfrOpcode::kDefault) || !op.Next().Is(IfrOpcode::kValue)) continue;
    IFR_VALUE value;
    if (EFI_ERROR(EvaluateExpression(control, op.Next(), value)) || !(value.IsNumeric() || value.IsString()))
      break;
    return FitToQuestion(CopyTypedValue(value, control), control);
  }
  return {};
}

}  // namespace

EFI_STATUS ApplyDefaultStore(const CONTROL_RECORD& button, uint16_t default_id) {
  const PAGE_RECORD* page = GetPageRecord(button.page);
  if (!page || !page->hii_handle) return EFI_UNSUPPORTED;

  EFI_STATUS status = EFI_SUCCESS;
  for (const CONTROL_RECORD* control : page->controls) {
    const auto write = [&](ByteSpan value) {
      if (!value.empty()) status = WriteVariableValue(control->variable, control->offset, value);
    };
    for (const DefaultEntry& entry : control->defaults) {
      if (entry.store_id == default_id) write(FitToQuestion(entry.value, *control));
    }
    if (!control->Has(kControlEvaluatedDefault)) continue;

    const ByteVector computed = EvaluateDefaultExpression(*control);
    write(computed);
    if (default_id == kRememberedStore) {
      WriteVariableCache(StandardDefaults(), control->variable, control->offset, computed);
    }
  }
  return status;
}

}  // namespace engine
