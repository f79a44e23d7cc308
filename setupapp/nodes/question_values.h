// A question's value as its widget shows it, and the way of an edit into the variable cache.
#pragma once

#include "engine/data/model.h"
#include "ui/widgets/value.h"

namespace setupapp {

// One of the eight numeric kinds, by the question's width and display flags.
ui::VALUE_KIND GetNumericKind(const engine::CONTROL_RECORD& control);
ui::NumberRange GetNumericRange(const engine::CONTROL_RECORD& control);
std::vector<std::u16string> CollectControlOptions(const engine::CONTROL_RECORD& control);

// For a one-of, the index of its option. A cached value that is no option is first replaced by the default,
// or else by the smallest option.
ui::WidgetValue ReadQuestionValue(const engine::CONTROL_RECORD& control);

// Writes the value and calls the driver back, which may refuse or change it.
void WriteQuestionValue(const engine::CONTROL_RECORD& control, const ui::WidgetValue& value);

}  // namespace setupapp
