#include "engine/textbrowser/option_controls.h"

#include <algorithm>
#include <utility>

#include "engine/browser/question_edits.h"
#include "engine/strings/hii_strings.h"
#include "engine/textscreen/action_input.h"
#include "engine/textscreen/text_layout.h"
#include "engine/variables/cache.h"
#include "engine/variables/load_order.h"

namespace engine {
namespace {

constexpr size_t kOrderEntrySize = sizeof(uint16_t);
constexpr int kBracketColumns = 2;

// The entry before or after the one at `offset`. Nothing when either is missing or disabled.
std::optional<uint16_t> GetNeighbour(ByteSpan entries, size_t offset, bool up, uint16_t disabled_marker) {
  const auto enabled_entry = [&](size_t at) -> std::optional<uint16_t> {
    ByteReader in(entries);
    const uint16_t entry = in.Seek(at).U16();
    return in.ok() && entry != disabled_marker ? std::optional(entry) : std::nullopt;
  };
  if (!enabled_entry(offset) || (up && offset < kOrderEntrySize)) return std::nullopt;
  return enabled_entry(up ? offset - kOrderEntrySize : offset + kOrderEntrySize);
}

// A device never leaves its group.
std::optional<uint16_t> GetNeighbourLegacyDevice(ByteSpan image, size_t offset, bool up,
                                                 uint16_t disabled_marker) {
  for (const ByteSpan group : LegacyGroups(image)) {
    const ByteSpan entries = group.subspan(kLegacyGroupHeaderSize);
    const size_t start = entries.data() - image.data();
    if (offset >= start && offset < start + entries.size()) {
      return GetNeighbour(entries, offset - start, up, disabled_marker);
    }
  }
  return std::nullopt;
}

}  // namespace

void POPUP_CONTROL::LoadOptions() {
  choices_ = GetQuestionOptions(record());
  selected_ = SyncSelectedOption(record(), choices_.options);
}

std::u16string POPUP_CONTROL::OptionText(size_t index) const {
  if (index >= choices_.options.size()) return u"";
  return GetHiiString(choices_.hii_handle, choices_.options[index].text).value_or(u"");
}

std::u16string POPUP_CONTROL::ValueText() const { return u"[" + OptionText(selected_) + u"]"; }

int POPUP_CONTROL::ValueRows() {
  LoadOptions();
  return CountLines(ValueText(), ValueColumns());
}

void POPUP_CONTROL::Paint() {
  if (list_) {
    list_->Draw();
    return;
  }
  LoadOptions();
  DrawPrompt();
  PaintOptions();
}

void POPUP_CONTROL::PaintOptions() { DrawWithin(ValueColumn(), ValueColumns(), ValueText(), ItemColours()); }

EFI_STATUS POPUP_CONTROL::HandleInput(ACTION_INPUT& input) {
  if (!focused_ || IsReadOnly()) return EFI_UNSUPPORTED;
  if (list_) {
    const EFI_STATUS status = HandleInList(input);
    if (const auto accepted = std::exchange(list_accepted_, std::nullopt)) {
      const size_t highlighted = std::exchange(list_, nullptr)->highlighted();
      editing_ = false;
      OnListEnd(*accepted, highlighted);
    }
    return status;
  }

  LoadOptions();
  if (choices_.options.empty()) return EFI_UNSUPPORTED;
  if (IsActivation(input)) {
    OpenList();
    return EFI_SUCCESS;
  }
  const KeyAction action = input.Meaning();
  if (action != KeyAction::kPlus && action != KeyAction::kMinus) return EFI_UNSUPPORTED;
  return Step(action == KeyAction::kPlus);
}

void POPUP_CONTROL::OpenList() {
  list_ = std::make_unique<LIST_BOX>();
  list_->Initialize(record());
  list_->SetCallback(
      [this](const ObjectEvent& end) { list_accepted_ = std::holds_alternative<Selected>(end); });
  ShowOptionsInList();
  editing_ = true;
}

void POPUP_CONTROL::ShowOptionsInList() {
  std::vector<EFI_STRING_ID> texts;
  for (const QuestionOption& option : choices_.options) texts.push_back(option.text);
  list_->SetOptionTexts(texts);
  list_->Highlight(selected_);
}

void POPUP_CONTROL::OnListEnd(bool accepted, size_t highlighted) {
  if (accepted && highlighted != selected_ && highlighted < choices_.options.size()) {
    ReportNumber(choices_.options[highlighted].value);
  }
}

EFI_STATUS POPUP_CONTROL::Step(bool plus) {
  // An option is deleted only when it is chosen from the list.
  if (IsDeletionQuestion(record())) return EFI_UNSUPPORTED;
  const size_t count = choices_.options.size();
  if (IsOrderVariable(record().variable)) {
    MovePopupBootItem(plus);
  } else {
    ReportNumber(choices_.options[(selected_ + (plus ? 1 : count - 1)) % count].value);
  }
  return EFI_SUCCESS;
}

// Choosing the neighbour for this position makes the two change places.
void POPUP_CONTROL::MovePopupBootItem(bool up) {
  const auto kind = LoadOrderKind(record().variable);
  const auto list = ListLoadOptions(kind.value_or(LoadOptionKind::kBoot));
  if (!list) return;

  ByteVector order = CopyCachedVariable(record().variable);
  if (kind) order.resize(std::min(order.size(), list->options.size() * kOrderEntrySize));
  const auto neighbour = kind ? GetNeighbour(order, record().offset, up, list->disabled_marker)
                              : GetNeighbourLegacyDevice(order, record().offset, up, list->disabled_marker);
  if (neighbour) ReportNumber(*neighbour);
}

void ORDERED_LIST_CONTROL::LoadOptions() {
  choices_ = GetQuestionOptions(record());
  auto& options = choices_.options;
  const size_t width = GetOptionValueWidth(record());

  auto place = options.begin();
  for (size_t position = 0; position < record().question[ifr::kMaxContainers]; ++position) {
    const auto stored = ReadVariableNumber(record().variable, record().offset + position * width, width);
    if (!stored) return;
    const auto option = std::ranges::find(place, options.end(), *stored, &QuestionOption::value);
    if (option != options.end()) std::iter_swap(place++, option);
  }
}

int ORDERED_LIST_CONTROL::ValueRows() {
  return static_cast<int>(GetQuestionOptions(record()).options.size());
}

void ORDERED_LIST_CONTROL::PaintOptions() {
  const int rows = std::min(static_cast<int>(choices_.options.size()), area_.height);
  for (int i = 0; i < rows; ++i) {
    const std::u16string text = Ellipsize(OptionText(i), ValueColumns() - area_.column - kBracketColumns);
    DrawText(ValueColumn(), area_.row + i, u"[" + text + u"]", ItemColours());
  }
}

EFI_STATUS ORDERED_LIST_CONTROL::HandleInList(ACTION_INPUT& input) {
  const KeyAction action = input.mouse() ? TrackDrag(*input.mouse(), input.Meaning()) : input.Meaning();
  if (action == KeyAction::kPlus || action == KeyAction::kMinus) return MoveItem(action == KeyAction::kPlus);
  return list_->HandleAction(input);
}

// The key that the mouse action stands for.
KeyAction ORDERED_LIST_CONTROL::TrackDrag(const MouseInput& mouse, KeyAction meaning) {
  const CellRect& box = list_->area();
  const CellRect reach = {box.column, box.row - 1, box.width, box.height + 2};
  if (!reach.Contains(mouse.column, mouse.row)) return KeyAction::kNone;

  const int item_row = list_->HighlightedRow();
  dragging_ = meaning == KeyAction::kMouseDown && (dragging_ || mouse.row == item_row);
  if (!dragging_ || mouse.row == item_row) return KeyAction::kNone;
  return mouse.row < item_row ? KeyAction::kPlus : KeyAction::kMinus;
}

EFI_STATUS ORDERED_LIST_CONTROL::MoveItem(bool up) {
  const size_t item = list_->highlighted();
  const size_t neighbour = up ? item - 1 : item + 1;
  if (std::max(item, neighbour) >= choices_.options.size()) return EFI_NOT_FOUND;
  std::swap(choices_.options[item], choices_.options[neighbour]);
  selected_ = neighbour;
  ShowOptionsInList();
  return EFI_SUCCESS;
}

// The items have moved before the user's eyes, so Esc keeps the new order too.
void ORDERED_LIST_CONTROL::OnListEnd(bool, size_t highlighted) {
  selected_ = highlighted;
  dragging_ = false;

  const bool is_order = IsOrderVariable(record().variable);
  const size_t width = is_order ? kOrderEntrySize : GetOptionValueWidth(record());
  ByteWriter out;
  for (const QuestionOption& option : choices_.options) out.Bytes(BytesOf(option.value).first(width));
  ByteVector value = out.Take();
  if (!is_order) value.resize(GetControlStorageWidth(record()));
  ReportValue(value);
}

}  // namespace engine
