#include "engine/textscreen/post_menu.h"

#include <algorithm>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "engine/core/driver_instance.h"
#include "engine/strings/hii_strings.h"
#include "engine/textscreen/action_input.h"
#include "engine/textscreen/list_box.h"
#include "engine/textscreen/post_menu_records.h"

namespace engine {
namespace {

// Callers give this string id to an item that they want left out.
constexpr EFI_STRING_ID kHiddenItemText = 1;

bool AreAlike(const POST_MENU_ITEM& a, const POST_MENU_ITEM& b) {
  return a.text == b.text && a.type == b.type && a.callback == b.callback &&
         a.hot_key.scan_code == b.hot_key.scan_code && a.hot_key.character == b.hot_key.character &&
         a.hot_key.shift_state == b.hot_key.shift_state;
}

// The list shows a copy of the caller's items, since the items' callbacks may change them at any time.
class PostMenu {
 public:
  PostMenu(POST_MENU_RECORD texts, std::span<POST_MENU_ITEM> items)
      : texts_(std::move(texts)), items_(items) {
    list_.SetCallback([this](const ObjectEvent& event) {
      if (const auto* selected = std::get_if<Selected>(&event)) chosen_ = selected->index;
      if (std::holds_alternative<Cancelled>(event)) result_ = EFI_ABORTED;
    });
  }

  EFI_STATUS Run(uint16_t& selection) {
    FillList();
    if (!list_.Highlight(list_.IsSelectable(selection) ? selection : 0)) return EFI_UNSUPPORTED;
    while (!result_) {
      selection = caller_indexes_[list_.highlighted()];
      list_.Draw();
      FlushScreen();
      while (!input_.NextAction() || input_.timer()) continue;

      list_.HandleAction(input_);
      selection = caller_indexes_[list_.highlighted()];
      if (const auto chosen = std::exchange(chosen_, std::nullopt)) Choose(*chosen);
      if (IsExitKey() || IsClickOutside()) result_ = EFI_ABORTED;
    }
    return *result_;
  }

 private:
  std::optional<std::u16string> Title() const {
    return texts_.title != 0 ? GetHiiString(texts_.strings, texts_.title) : std::nullopt;
  }

  void FillList() {
    for (POST_MENU_ITEM& item : items_) {
      if (item.text == kHiddenItemText && !IsHidden(item)) item.type = POST_MENU_ITEM::kHiddenHotKey;
    }
    listed_items_.assign(items_.begin(), items_.end());
    listed_title_ = Title();

    POST_MENU_RECORD menu = texts_;
    caller_indexes_.clear();
    for (const bool hidden : {false, true}) {
      for (size_t index = 0; index < items_.size(); ++index) {
        if (IsHidden(items_[index]) != hidden) continue;
        menu.items.push_back(items_[index]);
        caller_indexes_.push_back(index);
      }
    }
    list_.SetItems(std::move(menu));
  }

  void Choose(size_t list_index) {
    const POST_MENU_ITEM& item = items_[caller_indexes_[list_index]];
    bool done = false;
    if (item.callback) {
      auto index = static_cast<uint16_t>(list_index);
      records_.Update();
      item.callback(item.user_data, records_.list(), &index, records_.input());
      done = records_.TakeBack();
    }
    if (item.callback) Refresh();
    if (!item.callback || done) result_ = result_.value_or(EFI_SUCCESS);
  }

  void Refresh() {
    if (std::equal(items_.begin(), items_.end(), listed_items_.begin(), AreAlike) && Title() == listed_title_)
      return;

    const uint16_t highlighted = caller_indexes_[list_.highlighted()];
    list_.Erase();
    FillList();
    const auto place = std::find(caller_indexes_.begin(), caller_indexes_.end(), highlighted);
    if (IsHidden(items_[highlighted]) && !items_[highlighted].callback) {
      result_ = EFI_SUCCESS;
    } else if (!list_.Highlight(place - caller_indexes_.begin())) {
      result_ = EFI_UNSUPPORTED;
    }
  }

  bool IsExitKey() const {
    return std::any_of(items_.begin(), items_.end(), [this](const POST_MENU_ITEM& item) {
      return item.type == POST_MENU_ITEM::kHiddenExitKey && HasHotKey(item) && input_.Matches(item.hot_key);
    });
  }

  bool IsClickOutside() const {
    const MouseInput* mouse = input_.mouse();
    if (!mouse || State().PostState != POST_STATE::kGraphicalSession) return false;
    const KeyAction action = input_.Meaning();
    const CellRect& list = list_.area();
    const CellRect with_title = {list.column, list.row - 2, list.width + 1, list.height + 2};
    return (action == KeyAction::kEscape || action == KeyAction::kMouseClick) &&
           !with_title.Contains(mouse->column, mouse->row);
  }

  const POST_MENU_RECORD texts_;  // without items
  const std::span<POST_MENU_ITEM> items_;
  std::vector<POST_MENU_ITEM> listed_items_;  // `items_` as they were when the list was filled
  std::optional<std::u16string> listed_title_;
  std::vector<uint16_t> caller_indexes_;  // by place in the list
  LIST_BOX list_;
  ACTION_INPUT input_;
  PostMenuRecords records_{list_, input_};  // what the callbacks are handed
  std::optional<size_t> chosen_;
  std::optional<EFI_STATUS> result_;
};

}  // namespace

EFI_STATUS RunPostMenu(EFI_HII_HANDLE strings, EFI_STRING_ID title, EFI_STRING_ID legend,
                       POST_MENU_ITEM* items, uint16_t count, uint16_t* selection) {
  if (!items || !selection) return EFI_INVALID_PARAMETER;
  return PostMenu({strings, title, legend}, {items, count}).Run(*selection);
}

}  // namespace engine
