// What a question's opcodes say: texts, range, width and options. An opcode of another kind, or none, gives
// 0.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "engine/data/model.h"

namespace engine {

// Whether the opcode has a question header: an id, a store and question flags.
bool IsQuestion(IfrOp op);

// SUPPRESS_IF, GRAYOUT_IF or DISABLE_IF; and INCONSISTENT_IF or NO_SUBMIT_IF.
bool IsDisplayCondition(IfrOp op);
bool IsValidationCondition(IfrOp op);

// Of a question or a reset button. The texts of SUBTITLE and TEXT are in CONTROL_RECORD::prompt.
EFI_STRING_ID GetQuestionPrompt(IfrOp op);
// Of a question, a reset button or a TEXT.
EFI_STRING_ID GetQuestionHelp(IfrOp op);
// Of a FORM, SUBTITLE or FORM_SET.
EFI_STRING_ID GetTitleToken(IfrOp op);

// The range of a NUMERIC, or the least and most characters of a PASSWORD or STRING.
uint64_t GetQuestionMinimum(IfrOp op);
uint64_t GetQuestionMaximum(IfrOp op);
uint64_t GetQuestionStep(IfrOp op);

// The bytes that the value takes in its variable; 0 for an ordered list.
size_t GetQuestionWidth(IfrOp op);
// The same, but 2 for a TEXT and the number of positions for an ordered list.
size_t GetControlValueWidth(const CONTROL_RECORD& control);
// The same as GetQuestionWidth, but all the bytes of all positions for an ordered list.
size_t GetControlStorageWidth(const CONTROL_RECORD& control);

struct QuestionOption {
  EFI_STRING_ID text = 0;
  uint64_t value = 0;
  uint8_t flags = 0;  // EFI_IFR_OPTION_DEFAULT and the like
};

struct QuestionOptions {
  EFI_HII_HANDLE hii_handle = nullptr;  // where the texts are
  std::vector<QuestionOption> options;
};

// The options that are not suppressed just now. A check box has our own "Disabled" and "Enabled".
QuestionOptions GetQuestionOptions(const CONTROL_RECORD& control);

// The width of the first option that is not suppressed; 1 when there is none.
size_t GetOptionValueWidth(const CONTROL_RECORD& control);

// Gives the control a copy of its question with these 16-bit options, and perhaps another prompt.
void CloneQuestionOpcodes(CONTROL_RECORD& control, std::span<const QuestionOption> options,
                          std::optional<EFI_STRING_ID> prompt = std::nullopt);

// kCheckBoxVariant for a check box whose scope holds the variant's GUID, else kCheckBox.
ControlType GetCheckBoxType(IfrOp check_box);

// Whether the password question's variable holds the password encoded.
bool IsPasswordEncoded(const CONTROL_RECORD& control);

}  // namespace engine
