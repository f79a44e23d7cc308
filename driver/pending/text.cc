// Temporary stand-ins for what the text screen calls.
#include "engine/core/firmware.h"
#include "engine/core/hooks.h"
#include "engine/ifr/conditions.h"
#include "engine/ifr/question.h"
#include "engine/strings/format.h"
#include "engine/strings/hii_strings.h"
#include "engine/strings/text_width.h"
#include "engine/textscreen/key_actions.h"
#include "engine/upcalls.h"

namespace engine {

[[gnu::weak]] void CallHook(Hook<void()>) {}
[[gnu::weak]] std::span<const HookRow::Member> FindHookRange(uint32_t) { return {}; }
[[gnu::weak]] KeyAction HookMapKey(const KEY_RECORD& key) { return MapKeyToAction(key); }
[[gnu::weak]] KeyAction HookMapMouse(const MouseInput& mouse) { return MapMouseToAction(mouse); }
[[gnu::weak]] bool MatchShiftState(uint32_t state, uint32_t pattern) { return state << 1 == pattern << 1; }
[[gnu::weak]] std::u16string FormatArguments(std::u16string_view, std::span<const FormatArgument>) {
  return {};
}
[[gnu::weak]] std::u16string StripEscapeSequences(std::u16string_view) { return {}; }
[[gnu::weak]] std::optional<std::u16string> GetHiiString(EFI_HII_HANDLE, EFI_STRING_ID, std::string_view) {
  return {};
}
[[gnu::weak]] std::u16string OwnString(EFI_STRING_ID) { return {}; }
[[gnu::weak]] size_t GetTextColumns(std::u16string_view text) { return text.size(); }

[[gnu::weak]] ConditionResult EvaluateControlConditions(const CONTROL_RECORD&) { return {}; }
[[gnu::weak]] uint64_t GetQuestionMaximum(IfrOp) { return 0; }
[[gnu::weak]] QuestionOptions GetQuestionOptions(const CONTROL_RECORD&) { return {}; }
[[gnu::weak]] EFI_STRING_ID GetQuestionPrompt(IfrOp) { return 0; }
[[gnu::weak]] size_t GetQuestionWidth(IfrOp) { return 0; }
[[gnu::weak]] EFI_STRING_ID GetTitleToken(IfrOp) { return 0; }

[[gnu::weak]] void DrawPostScreen() {}
[[gnu::weak]] void InvalidateBgrt() {}

}  // namespace engine
