// A scrolling list with one row for each option of its OptionList.
#pragma once

#include <vector>

#include "ui/widgets/widget_base.h"

namespace ui {

class CListItemWidget;
class CScrollView;

// Its value is the index of the selected option. Choosing a row sends WIDGET_NOTIFY_ACTIVATE with the
// row's index; Escape sends WIDGET_NOTIFY_CANCEL.
class CListBoxWidget : public CWidgetBase {
 public:
  explicit CListBoxWidget(CView& parent);

  // The row that Enter chooses.
  int GetFocusedIndex() const { return focused_row_; }
  // Moves the highlight to the selected row, and scrolls to it.
  void HighlightSelected();

  void ApplyProperties(const PropertyList& properties) override;
  CView* GetContentView() override { return &content_; }
  void SetModel(ValueModel model) override;
  void SetValue(WidgetValue value) override;

  bool OnKey(engine::KeyAction key) override;
  void OnClick(const PointerEvent&) override {}
  void OnPointerUpOutside(const PointerEvent& event) override;
  void OnFocusIn() override;
  void OnFocusOut() override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;

 private:
  int RowCount() const { return static_cast<int>(rows_.size()); }
  ScrollArea Area() const { return {content_, viewport_}; }

  void BuildRows();
  void SetRowCount(size_t count);
  void ShowOptions(const OptionList& list);
  void ShowOption(CListItemWidget& row, std::u16string_view option);
  bool RowsOverflow() const;
  void FitHeight();

  void ShowHighlight(bool shown);
  void JumpToSelected();
  void MoveFocus(int row);
  void TurnPage(Edge edge);
  void StepSelection(int step);
  void Choose(int row, Gate gate);

  CScrollView& scroll_view_;
  CView& viewport_;
  CView& content_;
  std::vector<CListItemWidget*> rows_;
  LookColours row_text_colours_;
  LookColours row_back_colours_;
  int selected_ = 0;
  int focused_row_ = 0;
  int given_height_ = 0;
  bool highlight_shown_ = false;
  bool room_for_scroll_bar_ = false;
  bool height_follows_rows_ = true;
  bool dismiss_outside_ = false;
};

}  // namespace ui
