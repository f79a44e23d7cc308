#include "engine/textscreen/control.h"

namespace engine {

bool RefreshCountdown::Tick() {
  if (period_ == 0 || --left_ != 0) return false;
  left_ = period_;
  return true;
}

const CONTROL_RECORD& CONTROL::NoRecord() {
  static const CONTROL_RECORD kNone;
  return kNone;
}

EFI_STATUS CONTROL::Initialize(const CONTROL_RECORD& record) {
  const bool is_own_item = record.type == ControlType::kPromptItem || record.type == ControlType::kMenuBar;
  if (!(record.question || is_own_item) || !record.Has(kControlVisible)) return EFI_UNSUPPORTED;
  record_ = &record;
  return EFI_SUCCESS;
}

ConditionResult CONTROL::Condition() const {
  return record_->question ? EvaluateControlConditions(*record_) : ConditionResult::kNone;
}

bool CONTROL::IsShown() const {
  const ConditionResult condition = Condition();
  return condition == ConditionResult::kNone || condition == ConditionResult::kGreyedOut;
}

void CONTROL::SetDimensions(int width, int height) {
  area_.width = width;
  area_.height = height;
}

void CONTROL::SetPosition(int column, int row) {
  area_.column = column;
  area_.row = row;
}

void CONTROL::SetAttributes(Attribute foreground, Attribute background) {
  if (foreground != 0) foreground_ = foreground;
  if (background != 0) background_ = background;
}

}  // namespace engine
