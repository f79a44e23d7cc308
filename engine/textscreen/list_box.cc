#include "engine/textscreen/list_box.h"

#include <algorithm>
#include <utility>

#include "engine/ifr/question.h"
#include "engine/strings/hii_strings.h"
#include "engine/textscreen/action_input.h"
#include "engine/textscreen/text_layout.h"

namespace engine {
namespace {

constexpr int kTextPadding = 4;  // the frame and a blank on each side
constexpr int kTitlePadding = 7;

// What the list leaves free of the screen.
constexpr int kTextMargin = 6;
constexpr int kTitleMargin = 9;
constexpr int kRowMargin = 10;

constexpr Attribute kHighlight = kTextWhite | kOnBlack;

bool IsSeparator(const POST_MENU_ITEM& item) { return item.text == 0; }

}  // namespace

EFI_STATUS LIST_BOX::Initialize(const CONTROL_RECORD& record) {
  if (const EFI_STATUS status = POPUP_WINDOW::Initialize(record); EFI_ERROR(status)) return status;
  const QuestionOptions options = GetQuestionOptions(record);
  strings_ = options.hii_handle;
  items_.clear();
  for (const QuestionOption& option : options.options) items_.push_back({.text = option.text});
  SetTitle(GetHiiString(record.hii_handle, GetQuestionPrompt(record.question)));
  ChooseSize(0);
  return EFI_SUCCESS;
}

void LIST_BOX::SetOptionTexts(const std::vector<EFI_STRING_ID>& texts) {
  for (size_t i = 0; i < std::min(texts.size(), items_.size()); ++i) items_[i].text = texts[i];
}

void LIST_BOX::SetItems(POST_MENU_RECORD menu) {
  is_menu_ = true;
  strings_ = menu.strings;
  items_ = std::move(menu.items);
  SetTitle(menu.title != 0 ? GetHiiString(strings_, menu.title) : std::nullopt);
  const auto legend = menu.legend != 0 ? GetHiiString(strings_, menu.legend) : std::nullopt;
  UseExtendedLayout(legend);
  ChooseSize(legend ? WidestLineColumns(*legend) + kTextPadding : 0);
}

void LIST_BOX::ChooseSize(int least_text_columns) {
  int columns = 0;
  for (size_t i = 0; i < VisibleCount(); ++i) columns = std::max(columns, TextColumns(ItemText(i)));
  columns = std::max(std::min(columns, ScreenColumns() - kTextMargin), least_text_columns);
  if (title()) {
    SetTitle(std::u16string(CutToFit(*title(), ScreenColumns() - kTitleMargin)));
    columns = std::max(columns, TextColumns(*title()) + kTitlePadding);
  }

  const int wanted_height = static_cast<int>(VisibleCount()) + 2;
  const int height = std::min(wanted_height, std::max(ScreenRows() - kRowMargin, 3));
  const int scroll_bar_columns = height < wanted_height ? 1 : 0;
  SetDimensions(columns + kTextPadding + scroll_bar_columns, height);
  highlighted_ = 0;
  first_shown_ = 0;
  if (!has_background()) SaveBackground();
}

std::u16string LIST_BOX::ItemText(size_t index) const {
  return IsSeparator(items_[index]) ? u"" : GetHiiString(strings_, items_[index].text).value_or(u"");
}

size_t LIST_BOX::VisibleCount() const {
  return std::find_if(items_.begin(), items_.end(), IsHidden) - items_.begin();
}

size_t LIST_BOX::WindowSize() const { return std::max(area_.height - 2, 1); }

bool LIST_BOX::IsSelectable(size_t index) const {
  if (index >= items_.size()) return false;
  const POST_MENU_ITEM& item = items_[index];
  return !is_menu_ || !(IsSeparator(item) || IsHidden(item) || item.type == POST_MENU_ITEM::kGreyed);
}

bool LIST_BOX::Highlight(size_t index) {
  if (index >= items_.size()) index = 0;
  for (size_t step = 0; step < items_.size(); ++step) {
    const size_t candidate = (index + step) % items_.size();
    if (!IsSelectable(candidate)) continue;
    highlighted_ = candidate;
    return true;
  }
  return false;
}

void LIST_BOX::MoveUp() {
  for (size_t step = 1; step < items_.size(); ++step) {
    const size_t candidate = (highlighted_ + items_.size() - step) % items_.size();
    if (!IsSelectable(candidate)) continue;
    highlighted_ = candidate;
    return;
  }
}

int LIST_BOX::HighlightedRow() const { return area_.row + 1 + static_cast<int>(highlighted_ - first_shown_); }

void LIST_BOX::ScrollToHighlight() {
  if (highlighted_ < first_shown_) first_shown_ = highlighted_;
  if (highlighted_ >= first_shown_ + WindowSize()) first_shown_ = highlighted_ + 1 - WindowSize();
}

EFI_STATUS LIST_BOX::Draw() {
  POPUP_WINDOW::Draw();
  ScrollToHighlight();
  if (HasScrollBar()) DrawScrollBar();
  const size_t end = std::min(first_shown_ + WindowSize(), VisibleCount());
  int row = area_.row + 1;
  for (size_t index = first_shown_; index < end; ++index) DrawItem(index, row++);
  return EFI_SUCCESS;
}

void LIST_BOX::DrawScrollBar() const {
  const size_t last_shown = first_shown_ + WindowSize() - 1;
  const int track_top = area_.row + 2;
  const int thumb_top = track_top + static_cast<int>(WindowSize() * first_shown_ / VisibleCount());
  const int thumb_end = track_top + static_cast<int>(WindowSize() * last_shown / VisibleCount());

  const auto draw = [this](int row, char16_t mark) {
    DrawText(area_.right() - 1, row, {&mark, 1}, attribute());
  };
  draw(area_.row + 1, kArrowUp);
  for (int row = track_top; row < area_.bottom() - 1; ++row) {
    draw(row, row >= thumb_top && row < thumb_end ? kFullBlock : kLightShade);
  }
  draw(area_.bottom() - 1, kArrowDown);
}

void LIST_BOX::DrawItem(size_t index, int row) const {
  if (is_menu_ && IsSeparator(items_[index])) {
    HasScrollBar() ? DrawRule(area_.column, row, area_.width - 3, kJunctionLeft, kLineHorizontal)
                   : DrawRule(area_.column, row, area_.width, kJunctionLeft, kJunctionRight);
    return;
  }
  Attribute colours = index == highlighted_ ? kHighlight : attribute();
  if (items_[index].type == POST_MENU_ITEM::kGreyed) colours = background_ | kTextLightGrey;
  const int columns = area_.width - kTextPadding - (HasScrollBar() ? 1 : 0);
  DrawText(area_.column + 2, row, CutToFit(ItemText(index), columns), colours);
}

EFI_STATUS LIST_BOX::HandleAction(ACTION_INPUT& input) {
  if (!input.key()) return EFI_UNSUPPORTED;
  const KeyAction action = input.Meaning();
  const size_t page = WindowSize() - 1;
  if (action == KeyAction::kUp) {
    MoveUp();
  } else if (action == KeyAction::kDown) {
    Highlight(highlighted_ + 1);
  } else if (action == KeyAction::kEnter) {
    if (IsSelectable(highlighted_)) Report(Selected{highlighted_});
  } else if (action == KeyAction::kEscape) {
    Report(Cancelled{});
  } else if (is_menu_) {
    HandleHotKey(input);
  } else if (action == KeyAction::kPageUp) {
    highlighted_ -= std::min(highlighted_, page);
  } else if (action == KeyAction::kPageDown) {
    Highlight(std::min(highlighted_ + page, items_.size() - 1));
  }
  return EFI_SUCCESS;
}

void LIST_BOX::HandleHotKey(const ACTION_INPUT& input) {
  for (size_t step = 0; step < items_.size(); ++step) {
    const size_t index = (highlighted_ + step) % items_.size();
    const POST_MENU_ITEM& item = items_[index];
    const bool listens = item.type == POST_MENU_ITEM::kNormal || item.type == POST_MENU_ITEM::kHiddenHotKey;
    if (!listens || !HasHotKey(item) || !input.Matches(item.hot_key)) continue;
    if (IsSelectable(index)) highlighted_ = index;
    Report(Selected{index});
    return;
  }
}

void LIST_BOX::Describe(POST_MENU_LIST_BOX& record) const {
  const auto text = [](const std::optional<std::u16string>& text) { return text ? text->c_str() : nullptr; };
  record.record = {.strings = strings_, .flags = CONTROL_RECORD_HEADER::kValid};
  record.column = static_cast<uint16_t>(area_.column);
  record.row = static_cast<uint16_t>(area_.row);
  record.width = static_cast<uint16_t>(area_.width);
  record.height = static_cast<uint16_t>(area_.height);
  record.foreground = foreground_;
  record.background = background_;
  record.focus = focused_;
  record.state = editing_;
  record.frame_type = static_cast<uint32_t>(frame_type_);
  record.title = text(title());
  record.initialised = true;
  record.frame = true;
  record.extended = extended();
  record.body = text(body());
  record.strings = strings_;
  record.highlighted = static_cast<uint16_t>(highlighted_);
  record.first_shown = static_cast<uint16_t>(first_shown_);
  record.last_shown = static_cast<uint16_t>(first_shown_ + WindowSize() - 1);
  record.item_count = static_cast<uint16_t>(items_.size());
  record.items = is_menu_ ? items_.data() : nullptr;
  record.scroll_bar = HasScrollBar();
  record.hidden_count = static_cast<uint16_t>(items_.size() - VisibleCount());
}

}  // namespace engine
