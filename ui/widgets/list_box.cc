#include "ui/widgets/list_box.h"

#include <algorithm>

#include "ui/containers/layouts.h"
#include "ui/containers/scroll_view.h"
#include "ui/core/application.h"
#include "ui/widgets/label.h"
#include "ui/widgets/option_tags.h"
#include "ui/widgets/style.h"

namespace ui {
namespace {

using engine::KeyAction;

constexpr int kRowsPerPage = 10;
constexpr int kRowIndent = 10;
constexpr int kRoomForScrollBar = 12;
constexpr int kHeightAroundRows = 8;

LookColours WithFallback(LookColours colours, const LookColours& fallback) {
  for (size_t look = 0; look < kLookCount; ++look) {
    if (!colours.entries[look]) colours.entries[look] = fallback.entries[look];
  }
  return colours;
}

}  // namespace

CListBoxWidget::CListBoxWidget(CView& parent)
    : CWidgetBase(parent),
      scroll_view_(GetLabelView().Add<CScrollView>(Axes::kVertical)),
      viewport_(scroll_view_.GetView()),
      content_(scroll_view_.GetContent()) {
  viewport_.SetPosition({kFrameInset, kFrameInset});
  content_.SetAutoHeight(true);
  content_.SetLayoutOwner(std::make_unique<CVerticalListLayout>());
  content_.SendToBack();  // The scroll bar stays visible over a highlighted row.
  ShowFrame(true);
  SetFrameColours(kWhite, kBlack);
}

void CListBoxWidget::ApplyProperties(const PropertyList& properties) {
  CWidgetBase::ApplyProperties(properties);
  properties.Read(WIDGET_PROP_HEIGHT, given_height_);
  properties.Read(WIDGET_PROP_LIST_AUTO_SIZE, height_follows_rows_);
  properties.Read(WIDGET_PROP_DISMISS_OUTSIDE, dismiss_outside_);
  properties.Read(WIDGET_PROP_LIST_TEXT_COLOUR, text_colours_);
  properties.Read(WIDGET_PROP_LIST_BACK_COLOUR, back_colours_);
  properties.Read(WIDGET_PROP_ROW_TEXT_COLOUR, row_text_colours_);
  properties.Read(WIDGET_PROP_ROW_BACK_COLOUR, row_back_colours_);
  BuildRows();
}

void CListBoxWidget::SetModel(ValueModel model) {
  CWidgetBase::SetModel(std::move(model));
  BuildRows();
}

void CListBoxWidget::BuildRows() {
  const OptionList* list = GetModel<OptionList>();
  if (!list) return SetRowCount(0);

  SetRowCount(list->options.size() - (ParseOptionMarkup(*list) ? 1 : 0));
  // Room is kept for the scroll bar when the rows do not fit, and they fit less well in less room.
  room_for_scroll_bar_ = RowCount() > kRowsPerPage;
  ShowOptions(*list);
  if (!room_for_scroll_bar_ && RowsOverflow()) {
    room_for_scroll_bar_ = true;
    ShowOptions(*list);
  }
  ShowHighlight(highlight_shown_);
  FitHeight();
}

void CListBoxWidget::ShowOptions(const OptionList& list) {
  for (size_t i = 0; i < rows_.size(); ++i) ShowOption(*rows_[i], list.options[i]);
}

// A list that follows its rows grows up to a page of them; one of a given height may be too short for fewer.
bool CListBoxWidget::RowsOverflow() const {
  if (height_follows_rows_ || given_height_ <= 0) return false;
  int height = 0;
  for (const CListItemWidget* row : rows_) height += row->GetView().GetHeight();
  return height > given_height_;
}

void CListBoxWidget::SetRowCount(size_t count) {
  for (; rows_.size() > count; rows_.pop_back()) content_.RemoveChild(rows_.back()->GetView());
  while (rows_.size() < count) {
    auto& row = content_.Add<CListItemWidget>(content_.GetWidth());
    row.SetValueKind(VALUE_KIND_STRING);
    row.SetListListener([this, index = RowCount()] { Choose(index, Gate::kFocusable); });
    rows_.push_back(&row);
  }
  if (focused_row_ >= RowCount()) focused_row_ = 0;
  if (selected_ >= RowCount()) selected_ = 0;
}

void CListBoxWidget::ShowOption(CListItemWidget& row, std::u16string_view option) {
  using namespace style;
  PropertyList properties = {Width(content_.GetWidth()),
                             MarginX(kRowIndent),
                             AutoHeight(),
                             FontSize(font_size_),
                             TextVAlign(Align::kCentre),
                             LabelMargin(room_for_scroll_bar_ ? kRoomForScrollBar : 0)};
  if (font_) properties.Set(Font(*font_));
  row.ApplyProperties(properties);

  row.TextColours() = WithFallback(row_text_colours_, text_colours_);
  row.BackColours() = WithFallback(row_back_colours_, back_colours_);
  if (const auto tag = ParseColourFields(option)) {
    option = tag->text;
    row.TextColours()[Look::kNormal] = tag->text_colour;
    row.BackColours()[Look::kNormal] = tag->back_colour;
  }
  row.SetValue(option);
}

void CListBoxWidget::FitHeight() {
  int height = given_height_;
  if (height_follows_rows_) {
    height = 0;
    for (int i = 0; i < std::min(RowCount(), kRowsPerPage); ++i) height += rows_[i]->GetView().GetHeight();
  }
  if (height > 0) ResizeAlong(Axis::kVertical, GetView(), height + kHeightAroundRows);
}

void CListBoxWidget::OnWidthChanged() {
  CWidgetBase::OnWidthChanged();
  const int width = GetLabelView().GetWidth() - 2 * kFrameInset;
  if (width == viewport_.GetWidth()) return;
  viewport_.SetWidth(width);
  content_.SetWidth(width);
  BuildRows();  // Their texts wrap differently now.
}

void CListBoxWidget::OnHeightChanged() {
  CWidgetBase::OnHeightChanged();
  viewport_.SetHeight(GetLabelView().GetHeight() - 2 * kFrameInset);
}

void CListBoxWidget::SetValue(WidgetValue value) {
  CWidgetBase::SetValue(std::move(value));
  if (!value_ || GetValueKind() != VALUE_KIND_ONE_OF || value_.number() >= rows_.size()) return;
  selected_ = static_cast<int>(value_.number());
  JumpToSelected();
}

void CListBoxWidget::HighlightSelected() {
  highlight_shown_ = true;
  JumpToSelected();
}

void CListBoxWidget::JumpToSelected() {
  if (rows_.empty()) return;
  focused_row_ = selected_;
  ShowHighlight(highlight_shown_);
  StopScrolling();
  const Rect row = rows_[selected_]->GetView().GetBounds();
  if (const auto edge = EdgePassed(Area(), row)) ScrollToChild(Area(), row, *edge);
}

void CListBoxWidget::ShowHighlight(bool shown) {
  highlight_shown_ = shown;
  for (int i = 0; i < RowCount(); ++i) rows_[i]->SetHighlighted(shown && i == focused_row_);
}

void CListBoxWidget::OnFocusIn() {
  CWidgetBase::OnFocusIn();
  ShowHighlight(true);
}

void CListBoxWidget::OnFocusOut() {
  CWidgetBase::OnFocusOut();
  ShowHighlight(false);
}

bool CListBoxWidget::OnKey(KeyAction key) {
  switch (key) {
    case KeyAction::kUp:
    case KeyAction::kDown:
      MoveFocus(focused_row_ + (key == KeyAction::kUp ? -1 : 1));
      return true;
    case KeyAction::kHome:
    case KeyAction::kEnd:
      MoveFocus(key == KeyAction::kHome ? 0 : RowCount() - 1);
      return true;
    case KeyAction::kPageUp:
    case KeyAction::kPageDown:
      TurnPage(key == KeyAction::kPageUp ? Edge::kStart : Edge::kEnd);
      return true;
    case KeyAction::kPlus:
    case KeyAction::kMinus:
      StepSelection(key == KeyAction::kPlus ? 1 : -1);
      return true;
    case KeyAction::kEnter:
      if (!rows_.empty()) Choose(focused_row_, Gate::kFocusable);
      return true;
    case KeyAction::kEscape:
      HighlightSelected();
      Notify(Gate::kFocusable, {WIDGET_NOTIFY_CANCEL});
      return true;
    case KeyAction::kTab:
      return CWidgetBase::OnKey(key);
    default:
      return false;
  }
}

void CListBoxWidget::MoveFocus(int row) {
  if (rows_.empty()) return;
  focused_row_ = std::clamp(row, 0, RowCount() - 1);
  ShowHighlight(true);
  ScrollIntoView(Area(), rows_[focused_row_]->GetView());
}

// The first row that is out of sight that way becomes the first of the new page.
void CListBoxWidget::TurnPage(Edge edge) {
  const int step = edge == Edge::kStart ? -1 : 1;
  for (int i = focused_row_; i >= 0 && i < RowCount(); i += step) {
    if (EdgePassed(Area(), rows_[i]->GetView().GetBounds()) == edge) {
      return MoveFocus(i + step * (kRowsPerPage - 1));
    }
  }
}

void CListBoxWidget::StepSelection(int step) {
  if (rows_.empty() || !IsActive()) return;
  selected_ = (focused_row_ + step + RowCount()) % RowCount();
  JumpToSelected();
  Choose(selected_, Gate::kAlways);
}

// A list greyed out under the focus or the pointer may still be looked through, but it chooses nothing.
void CListBoxWidget::Choose(int row, Gate gate) {
  if (!IsActive() || !CanNotify(gate)) return;
  ModalListAnswer& answer = GetUiApplication().GetModalListAnswer();
  answer.PopupSelectedIndex = static_cast<uint16_t>(row);
  if (answer.ModalDialogActive) {
    answer.PopupSelectionMade = true;
    GetUiApplication().ExitModalLoop();
  } else {
    Notify(gate, {WIDGET_NOTIFY_ACTIVATE, row});
  }
}

void CListBoxWidget::OnPointerUpOutside(const PointerEvent& event) {
  const bool on_a_row = event.hit && GetView().IsAncestorOf(*event.hit);
  if (dismiss_outside_ && !on_a_row) Notify(Gate::kFocusable, {WIDGET_NOTIFY_CANCEL});
}

}  // namespace ui
