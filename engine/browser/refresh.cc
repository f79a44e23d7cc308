#include "engine/browser/refresh.h"

#include "engine/browser/callbacks.h"
#include "engine/browser/date_time.h"
#include "engine/data/model.h"
#include "engine/ifr/config_routing.h"
#include "engine/ifr/question.h"
#include "engine/variables/cache.h"
#include "uefi/bytes.h"

namespace engine {
namespace {

// Empty when the store does not have these bytes.
ByteVector ReadStoredValue(const CONTROL_RECORD& control, size_t length) {
  const VARIABLE_RECORD* variable = GetVariableRecord(control.variable);
  if (!variable || length == 0) return {};
  if (variable->Has(kVariableNoStorage) || IsDirectNvramVariable(control.variable, *variable)) {
    const ByteVector whole = GetSetupVariable(control.variable);
    return ToVector(ByteReader(whole).Seek(control.offset).Bytes(length));
  }
  ByteVector value;
  if (control.offset + length > variable->size) return {};
  return EFI_ERROR(ExtractConfigValue(*variable, control.offset, length, value)) ? ByteVector() : value;
}

}  // namespace

EFI_STATUS RefreshControlValue(const CONTROL_RECORD& control) {
  const size_t length = GetControlValueWidth(control);
  if (IsKeptByClock(control) || length < GetControlStorageWidth(control)) return EFI_SUCCESS;
  const ByteVector stored = ReadStoredValue(control, length);
  if (stored.empty()) return EFI_SUCCESS;
  if (control.type == ControlType::kText) return EFI_UNSUPPORTED;

  ByteVector cached(length);
  ReadVariableCache(CurrentCache, control.variable, control.offset, cached);
  if (stored != cached) {
    if (!CurrentCache.empty()) WriteVariableCache(CurrentCache, control.variable, control.offset, stored);
  } else if (control.Has(kControlInteractive)) {
    InvokeControlCallback(control, control.question_id, EngineAction::kRetrieve);
  }
  return EFI_SUCCESS;
}

EFI_STATUS OnRefreshEventGroup(const CONTROL_RECORD& control) {
  const EFI_STATUS status = RefreshControlValue(control);
  if (!control.Has(kControlInteractive)) return status;
  SaveControlOldValue(&control);
  return InvokeControlCallback(control, control.question_id, EngineAction::kChanging);
}

std::optional<size_t> FindQuestionInPage(size_t page_index, uint16_t question_id) {
  for (size_t i = 0; const CONTROL_RECORD* control = GetPageControl(page_index, i); ++i) {
    if (IsQuestion(control->question) && control->question[ifr::kQuestionId] == question_id) return i;
  }
  return std::nullopt;
}

}  // namespace engine
