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

enum class Refreshed { kUnchanged, kTaken, kUnsupported };

Refreshed TakeStoredValue(const CONTROL_RECORD& control) {
  const size_t width = GetControlStorageWidth(control);
  // An ordered list is taken whole: its value width counts positions, which may be wider than a byte.
  const size_t length = control.type == ControlType::kOrderedList ? width : GetControlValueWidth(control);
  if (IsKeptByClock(control) || length < width) return Refreshed::kUnchanged;
  const ByteVector stored = ReadStoredValue(control, length);
  if (stored.empty()) return Refreshed::kUnchanged;
  if (control.type == ControlType::kText) return Refreshed::kUnsupported;

  ByteVector cached(length);
  ReadVariableCache(CurrentCache(), control.variable, control.offset, cached);
  if (stored != cached) {
    if (CurrentCache().empty()) return Refreshed::kUnchanged;
    WriteVariableCache(CurrentCache(), control.variable, control.offset, stored);
    return Refreshed::kTaken;
  }
  if (control.Has(kControlInteractive)) {
    InvokeControlCallback(control, control.question_id, EngineAction::kRetrieve);
  }
  return Refreshed::kUnchanged;
}

}  // namespace

EFI_STATUS RefreshControlValue(const CONTROL_RECORD& control) {
  return TakeStoredValue(control) == Refreshed::kUnsupported ? EFI_UNSUPPORTED : EFI_SUCCESS;
}

// The driver hears of a value only when it changed: a driver that signals its group whenever it is told of a
// change would otherwise be told again and again, at TPL_CALLBACK, and the machine would never get further.
EFI_STATUS OnRefreshEventGroup(const CONTROL_RECORD& control) {
  const Refreshed refreshed = TakeStoredValue(control);
  if (refreshed == Refreshed::kUnsupported) return EFI_UNSUPPORTED;
  if (refreshed == Refreshed::kUnchanged || !control.Has(kControlInteractive)) return EFI_SUCCESS;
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
