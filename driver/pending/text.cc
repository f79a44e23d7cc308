// Temporary stand-ins for what the text screen calls.
#include "engine/ifr/conditions.h"
#include "engine/ifr/question.h"
#include "engine/upcalls.h"

namespace engine {

[[gnu::weak]] ConditionResult EvaluateControlConditions(const CONTROL_RECORD&) { return {}; }
[[gnu::weak]] uint64_t GetQuestionMaximum(IfrOp) { return 0; }
[[gnu::weak]] QuestionOptions GetQuestionOptions(const CONTROL_RECORD&) { return {}; }
[[gnu::weak]] EFI_STRING_ID GetQuestionPrompt(IfrOp) { return 0; }
[[gnu::weak]] size_t GetQuestionWidth(IfrOp) { return 0; }
[[gnu::weak]] EFI_STRING_ID GetTitleToken(IfrOp) { return 0; }

[[gnu::weak]] void DrawPostScreen() {}
[[gnu::weak]] void InvalidateBgrt() {}

}  // namespace engine
