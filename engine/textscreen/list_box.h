// The scrolling list: a question's options, or the items of a POST menu.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/textscreen/popup_window.h"
#include "uefi/platform/post_manager.h"

namespace engine {

struct POST_MENU_RECORD {
  EFI_HII_HANDLE strings = nullptr;
  EFI_STRING_ID title = 0;
  EFI_STRING_ID legend = 0;
  std::vector<POST_MENU_ITEM> items;  // the hidden ones last
};

constexpr bool IsHidden(const POST_MENU_ITEM& item) {
  return item.type == POST_MENU_ITEM::kHiddenHotKey || item.type == POST_MENU_ITEM::kHiddenExitKey;
}

constexpr bool HasHotKey(const POST_MENU_ITEM& item) {
  return item.hot_key.scan_code != 0 || item.hot_key.character != 0 || item.hot_key.shift_state != 0;
}

// Reports Selected on Enter and for a menu item's hot key, and Cancelled on Esc.
class LIST_BOX : public POPUP_WINDOW {
 public:
  // Lists the question's options.
  EFI_STATUS Initialize(const CONTROL_RECORD& record) override;

  // Shows the same options in another order. The size and the highlight stay.
  void SetOptionTexts(const std::vector<EFI_STRING_ID>& texts);

  // Makes the list a menu, with the first item highlighted.
  void SetItems(POST_MENU_RECORD menu);

  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(ACTION_INPUT& input) override;

  size_t highlighted() const { return highlighted_; }

  // Highlights the item, or else the next one that can be selected. False when there is none at all.
  bool Highlight(size_t index);
  bool IsSelectable(size_t index) const;

  // The row on which the highlighted item was last drawn.
  int HighlightedRow() const;

  // Fills the record that drivers are handed for the list, but for its table and its owner's fields.
  void Describe(POST_MENU_LIST_BOX& record) const;

 private:
  void ChooseSize(int least_text_columns);
  std::u16string ItemText(size_t index) const;
  size_t VisibleCount() const;
  size_t WindowSize() const;
  bool HasScrollBar() const { return VisibleCount() > WindowSize(); }
  void ScrollToHighlight();
  void DrawScrollBar() const;
  void DrawItem(size_t index, int row) const;
  void MoveUp();
  void HandleHotKey(const ACTION_INPUT& input);

  EFI_HII_HANDLE strings_ = nullptr;
  std::vector<POST_MENU_ITEM> items_;  // an option is an item with nothing but a text
  bool is_menu_ = false;
  size_t highlighted_ = 0;
  size_t first_shown_ = 0;
};

}  // namespace engine
