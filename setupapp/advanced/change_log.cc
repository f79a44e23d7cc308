#include "setupapp/advanced/change_log.h"

#include <algorithm>
#include <span>

#include "engine/ifr/conditions.h"
#include "engine/ifr/question.h"
#include "engine/strings/format.h"
#include "engine/strings/hii_strings.h"
#include "engine/variables/cache.h"
#include "setupapp/nodes/question_nodes.h"
#include "setupapp/nodes/question_values.h"
#include "setupapp/session/setup_start.h"
#include "setupapp/settings.h"
#include "uefi/platform/board_forms.h"
#include "uefi/platform/tool_variables.h"
#include "uefi/text.h"
#include "uefi/variables.h"

namespace setupapp {
namespace {

using engine::CONTROL_RECORD;
using engine::ControlType;

constexpr char16_t kEventLogName[] = u"BiosEventLog";
constexpr size_t kMaxLineLength = 99;
constexpr size_t kLeastPromptLength = 24;
// The operating system can write the variable.
constexpr size_t kMaxLogLines = 1000;
// What stands for a password that is set: never its text, nor its length.
constexpr char16_t kPasswordMask[] = u"********";

// The questions whose values can be put in words, and those whose changes are listed.
constexpr ControlType kValueTypes[] = {ControlType::kOneOf, ControlType::kCheckBox, ControlType::kNumeric,
                                       ControlType::kString};
constexpr ControlType kChangeTypes[] = {ControlType::kOneOf, ControlType::kCheckBox, ControlType::kNumeric,
                                        ControlType::kString, ControlType::kPassword};

bool IsReviewed(const engine::PAGE_RECORD& page) {
  return page.hii_handle && page.form_id && !page.Has(engine::kPageAttached) &&
         engine::GetFormSetGuid(page) == kBoardFormSetGuid &&
         std::ranges::count(REVIEW_EXCLUDED_FORMS, page.form_id) == 0;
}

bool IsReviewed(const CONTROL_RECORD& control, std::span<const ControlType> types) {
  if (std::ranges::count(types, control.type) == 0) return false;
  const engine::ConditionResult condition = engine::EvaluateControlConditions(control);
  return (condition == engine::ConditionResult::kNone || condition == engine::ConditionResult::kGreyedOut) &&
         engine::GetConditionValue(control) == engine::kNotSpecial;
}

// What lies beyond the variable reads as zero.
ByteVector ValueBytes(const CONTROL_RECORD& control, const engine::VARIABLE_CACHE& cache) {
  ByteVector value(engine::GetQuestionWidth(control.question));
  if (control.variable < cache.size() && control.offset < cache[control.variable].size()) {
    const ByteSpan stored = ByteSpan(cache[control.variable]).subspan(control.offset);
    std::ranges::copy(stored.first(std::min(stored.size(), value.size())), value.begin());
  }
  return value;
}

bool IsPassword(const CONTROL_RECORD& control) { return control.type == ControlType::kPassword; }

std::u16string PasswordText(const CONTROL_RECORD& control, const engine::VARIABLE_CACHE& cache) {
  return ByteReader(ValueBytes(control, cache)).U16() != 0 ? kPasswordMask : u"";
}

std::u16string OptionText(const CONTROL_RECORD& control, uint64_t value) {
  const engine::QuestionOptions list = engine::GetQuestionOptions(control);
  if (list.options.empty()) return u"";
  const auto option = std::ranges::find(list.options, value, &engine::QuestionOption::value);
  const EFI_STRING_ID text = (option == list.options.end() ? list.options.front() : *option).text;
  return engine::GetHiiString(list.hii_handle, text).value_or(u"");
}

std::u16string FormatQuestionNumber(const CONTROL_RECORD& control, ByteSpan bytes) {
  const ui::VALUE_KIND kind = GetNumericKind(control);
  const ui::DisplayBase base = GetNumericRange(control).base;
  const uint64_t number = ui::WidgetValue::FromBytes(bytes, kind).number();
  return base == ui::DisplayBase::kHexadecimal ? engine::FormatText(u"%lx", number)
                                               : ui::NumberToText(number, kind, base);
}

std::u16string Shortened(std::u16string text, size_t length) {
  return text.size() <= length ? text : text.substr(0, length - 1) + u'\u2026';
}

std::u16string FormTitle(const CONTROL_RECORD& control) {
  const engine::PAGE_RECORD* page = engine::GetPageRecord(control.page);
  return page ? engine::GetHiiString(page->hii_handle, page->title).value_or(u"") : u"";
}

// A prompt that questions of other forms share, such as each fan's "Profile", is said with its form's title.
std::u16string NamedPrompt(const CONTROL_RECORD& control, std::span<const CONTROL_RECORD* const> questions) {
  const std::u16string prompt = PlainPromptText(control);
  const bool shared = std::ranges::any_of(questions, [&](const CONTROL_RECORD* other) {
    return other->page != control.page && PlainPromptText(*other) == prompt;
  });
  const std::u16string title = shared ? FormTitle(control) : u"";
  return title.empty() ? prompt : engine::FormatText(u"%s: %s", title, prompt);
}

// The prompt gives way first, since the values are what the line is about.
std::u16string ChangeLine(std::u16string_view prompt, std::u16string_view before, std::u16string_view now) {
  const std::u16string values = engine::FormatText(u" [%s]->[%s]", before, now);
  const size_t room = kMaxLineLength - std::min(values.size(), kMaxLineLength - kLeastPromptLength);
  return Shortened(Shortened(std::u16string(prompt), room) + values, kMaxLineLength);
}

std::vector<const CONTROL_RECORD*> ListQuestions(std::span<const ControlType> types) {
  std::vector<const CONTROL_RECORD*> questions;
  for (const auto& page : engine::Pages()) {
    if (!IsReviewed(*page)) continue;
    for (const CONTROL_RECORD* control : page->controls) {
      if (IsReviewed(*control, types)) questions.push_back(control);
    }
  }
  return questions;
}

}  // namespace

std::vector<const CONTROL_RECORD*> ListReviewedQuestions() { return ListQuestions(kValueTypes); }

std::u16string PlainPromptText(const CONTROL_RECORD& control) {
  return std::u16string(uefi::Trim(engine::StripEscapeSequences(GetPromptText(control))));
}

std::u16string QuestionValueText(const CONTROL_RECORD& control, const engine::VARIABLE_CACHE& cache) {
  const ByteVector bytes = ValueBytes(control, cache);
  if (control.type == ControlType::kNumeric) return FormatQuestionNumber(control, bytes);
  return engine::StripEscapeSequences(
      control.type == ControlType::kString
          ? ByteReader(bytes).Ucs2Field(bytes.size())
          : OptionText(control, ui::WidgetValue::FromBytes(bytes, ui::VALUE_KIND_U64).number()));
}

std::vector<std::u16string> BuildChangeLog() {
  std::vector<std::u16string> lines;
  const std::vector<const CONTROL_RECORD*> questions = ListQuestions(kChangeTypes);
  for (const CONTROL_RECORD* control : questions) {
    if (ValueBytes(*control, GetEntrySnapshot()) == ValueBytes(*control, engine::CurrentCache())) continue;
    const auto text = IsPassword(*control) ? PasswordText : QuestionValueText;
    const std::u16string before = text(*control, GetEntrySnapshot());
    const std::u16string now = text(*control, engine::CurrentCache());
    std::u16string line = ChangeLine(NamedPrompt(*control, questions), before, now);
    // One password that replaces another looks the same, and is a change all the same.
    const bool changed = before != now || IsPassword(*control);
    if (changed && std::ranges::count(lines, line) == 0) lines.push_back(std::move(line));
  }
  return lines;
}

std::u16string TimeStampLine() {
  EFI_TIME now = {};
  gRT->GetTime(&now, nullptr);
  return engine::FormatText(u"[%02d/%02d/%02d %02d:%02d:%02d]", now.Year, now.Month, now.Day, now.Hour,
                            now.Minute, now.Second);
}

void QueueEventLog(engine::SaveBatch& batch, const std::vector<std::u16string>& lines) {
  if (lines.empty()) return;
  ByteWriter log;
  log.Ucs2String(TimeStampLine());
  for (const std::u16string& line : lines) log.Ucs2String(line);
  batch.WriteIfSaved(kEventLogName, kBoardMakerGuid, uefi::kPersistentRuntime, log.Take());
}

std::vector<std::u16string> ReadEventLogLines() {
  const ByteVector log = uefi::ReadVariable(kEventLogName, kBoardMakerGuid).value_or(ByteVector());
  std::vector<std::u16string> lines;
  for (ByteReader in(log); lines.size() < kMaxLogLines;) {
    std::u16string line = in.Ucs2String();
    if (!in.ok()) break;
    lines.push_back(Shortened(std::move(line), kMaxLineLength));
  }
  return lines;
}

}  // namespace setupapp
