// The board's settings as text: what has changed in this session, and what the last save changed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/data/model.h"
#include "engine/variables/cache_types.h"
#include "engine/variables/save_batch.h"

namespace setupapp {

// The one-of, check-box, numeric and string questions of the board's forms that are neither special nor
// suppressed, without the forms that are excluded from the review.
std::vector<const engine::CONTROL_RECORD*> ListReviewedQuestions();

// Both are without colour sequences; the prompt also without blanks around it.
std::u16string PlainPromptText(const engine::CONTROL_RECORD& control);
std::u16string QuestionValueText(const engine::CONTROL_RECORD& control, const engine::VARIABLE_CACHE& cache);

// A line "Prompt [Old]->[New]" for each question that differs from the entry snapshot. A password has a
// mask for a value, or nothing when it is not set.
std::vector<std::u16string> BuildChangeLog();

// The present time, as in "[2018/02/27 09:30:15]".
std::u16string TimeStampLine();

// Replaces BiosEventLog by a time stamp and the lines, once the save has succeeded. Without lines it stays
// as it is.
void QueueEventLog(engine::SaveBatch& batch, const std::vector<std::u16string>& lines);
std::vector<std::u16string> ReadEventLogLines();

}  // namespace setupapp
