#include "ui/widgets/option_selector.h"

#include "ui/core/application.h"
#include "ui/core/focus_chain.h"
#include "ui/widgets/list_box.h"
#include "ui/widgets/option_tags.h"
#include "ui/widgets/setup_item.h"

namespace ui {
namespace {

using engine::KeyAction;

constexpr int kGapAboveList = 2;
constexpr int kGapBelowList = 6;
// The room at each end of the selector, in horizontal margins.
constexpr int kEndMargins = 3;

CView* ListeningAncestor(const CView* view) {
  CView* ancestor = view ? view->GetParent() : nullptr;
  while (ancestor && !ancestor->GetListener()) ancestor = ancestor->GetParent();
  return ancestor;
}

bool IsListProperty(WIDGET_PROPERTY_ID id) {
  return id == WIDGET_PROP_FONT || id == WIDGET_PROP_FONT_SIZE || id == WIDGET_PROP_TEXT_COLOUR_DISABLED ||
         (id >= WIDGET_PROP_LIST_TEXT_COLOUR && id < IdAfter(WIDGET_PROP_ROW_BACK_COLOUR, kLookCount));
}

// A disabled selector stays grey, whatever its option's tag says.
void SetActiveLooks(LookColours& colours, Colour colour) {
  for (const Look look : {Look::kNormal, Look::kFocused, Look::kHovered, Look::kHoveredFocused}) {
    colours[look] = colour;
  }
}

}  // namespace

COptionWidget::COptionWidget(CView& parent)
    : CTextWidget(parent),
      drop_button_(GetLabelView().Add<CSetupItemWidget>()),
      list_(GetView().Add<CListBoxWidget>()) {
  ShowFrame(true);
  GetLabelView().SetClipChildren(false);
  KeepToOneLine();

  drop_button_.SetUserData(this);
  drop_button_.SetEventCallback([this](UserData*, Notification& event) { OnDropButtonEvent(event); });
  list_.SetEventCallback([this](UserData*, Notification& event) { OnListEvent(event); });
  list_.SetFocusable(true);
  list_.GetView().SetVisible(false);
}

COptionWidget::~COptionWidget() {
  if (open_) GetUiApplication().SetNodeRefreshEnabled(true);
}

void COptionWidget::ApplyProperties(const PropertyList& properties) {
  text_colours_ = plain_text_colours_;
  interior_colours_ = plain_interior_colours_;
  CTextWidget::ApplyProperties(properties);
  plain_text_colours_ = text_colours_;
  plain_interior_colours_ = interior_colours_;

  ApplyFieldProperties(properties);
  properties.Read(WIDGET_PROP_KEEP_LIST_ON_SCREEN, keep_list_on_screen_);
  PassPropertiesToParts(properties);
  PlaceParts();
  ShowCurrentOption();
}

void COptionWidget::PassPropertiesToParts(const PropertyList& properties) {
  PropertyList for_list;
  for (const WIDGET_PROPERTY& property : properties) {
    if (IsListProperty(property.id)) for_list.Set(property);
  }
  list_.ApplyProperties(for_list);

  Size size = drop_button_.GetView().GetSize();
  properties.Read(WIDGET_PROP_DROP_BUTTON_WIDTH, size.width);
  properties.Read(WIDGET_PROP_DROP_BUTTON_HEIGHT, size.height);
  drop_button_.GetView().SetSize(size);
  drop_button_.Pictures() = pictures_;
  drop_button_.UpdateColours();
}

void COptionWidget::PlaceParts() {
  const CView& view = GetView();
  CView& button = drop_button_.GetView();
  const int end = kEndMargins * view.GetHorizontalMargin();
  label_.GetView().SetWidth(view.GetWidth() - 2 * end - button.GetWidth());
  button.SetPosition({view.GetWidth() - end - button.GetWidth(),
                      (view.GetHeight() - button.GetHeight()) / 2 - view.GetVerticalMargin()});
  list_.GetView().SetWidth(view.GetWidth());
}

// A page has many selectors and few are ever opened, so the rows are built only when they are needed.
void COptionWidget::LoadList() {
  const OptionList* options = GetModel<OptionList>();
  if (!std::exchange(list_has_model_, true)) list_.SetModel(options ? *options : OptionList());
  list_.SetValueKind(GetValueKind());
  list_.SetValue(value_);
}

void COptionWidget::SetModel(ValueModel model) {
  CTextWidget::SetModel(std::move(model));
  list_has_model_ = false;
  if (open_) LoadList();
}

void COptionWidget::SetValue(WidgetValue value) {
  CTextWidget::SetValue(std::move(value));
  if (list_has_model_) LoadList();
  ShowCurrentOption();
}

void COptionWidget::ShowCurrentOption() {
  const OptionList* list = GetModel<OptionList>();
  const bool one_of = GetValueKind() == VALUE_KIND_ONE_OF;
  const size_t index = one_of ? value_.number() : 0;
  if (!list || index >= list->options.size()) return UpdateColours();

  text_colours_ = plain_text_colours_;
  interior_colours_ = plain_interior_colours_;
  std::u16string_view text = list->display_text ? *list->display_text : list->options[index];
  const auto markup = ParseOptionMarkup(*list);
  display_only_ = one_of && markup && markup->display_only;
  if (display_only_) {
    text = markup->text;
    SetActiveLooks(text_colours_, markup->text_colour);
  } else if (const auto tag = ParseColourFields(list->options[index])) {
    text = tag->text;
    SetActiveLooks(text_colours_, tag->text_colour);
    SetActiveLooks(interior_colours_, tag->back_colour);
    interior_colours_[Look::kHovered] = plain_interior_colours_[Look::kHovered];
  }
  label_.SetText(text);
  ShowDecoration();
  UpdateColours();
}

void COptionWidget::ShowDecoration() {
  GetView().SetDrawShadow(!display_only_);
  GetView().SetDrawBorder(!display_only_);
  drop_button_.SetState(display_only_ ? WidgetState::kHidden : GetState());
}

void COptionWidget::SetState(WidgetState state) {
  CTextWidget::SetState(state);
  ShowDecoration();
  if (!IsActive()) CloseDropDown();
}

// A look counts only when it has a text colour of its own.
Look COptionWidget::LookWithTextColour() const {
  if (GetState() == WidgetState::kDisabled && text_colours_[Look::kDisabled]) return Look::kDisabled;
  if (hovered_ && text_colours_[Look::kHovered]) return focused_ ? Look::kHoveredFocused : Look::kHovered;
  return focused_ && text_colours_[Look::kFocused] ? Look::kFocused : Look::kNormal;
}

void COptionWidget::UpdateColours() {
  const Look look = LookWithTextColour();
  ShowTextColour(label_.GetView(),
                 look == Look::kHoveredFocused && !text_colours_[look] ? Look::kHovered : look);
  SetFrameColours(outline_colours_[look], interior_colours_[look]);
}

void COptionWidget::OpenDropDown() {
  GetUiApplication().SetNodeRefreshEnabled(false);
  LoadList();
  PlaceList();
  list_.HighlightSelected();
  list_.GetView().SetVisible(true);
  // The list reaches out over the neighbours of this selector, and over those of its row.
  if (!std::exchange(open_, true)) {
    CView* row = ListeningAncestor(&GetView());
    raised_row_ = row ? Raise(*row) : RaisedView();
    raised_self_ = Raise(GetView());
  }
}

COptionWidget::RaisedView COptionWidget::Raise(CView& view) {
  RaisedView raised = {&view, view.GetNextSibling()};
  view.BringToFront();
  return raised;
}

// The order of the children is also the order in which the keys move among them, whatever the
// parent's layout does with it.
void COptionWidget::PutBack(const RaisedView& raised) {
  if (raised.view && raised.next) raised.view->PlaceBefore(*raised.next);
}

void COptionWidget::PlaceList() {
  CView& list = list_.GetView();
  list.SetPosition({0, GetView().GetHeight() + ScaleY(kGapAboveList)});
  const CView* window = ListeningAncestor(ListeningAncestor(&GetView()));
  if (keep_list_on_screen_ && window && list.GetBounds().bottom() > window->GetBounds().bottom()) {
    list.SetY(-list.GetHeight() - ScaleY(kGapBelowList));
    list.ScrollIntoView();  // With no room on either side, it covers the selector rather than lose rows.
  }
}

void COptionWidget::CloseDropDown() {
  if (!std::exchange(open_, false)) return;
  list_.GetView().SetVisible(false);
  PutBack(std::exchange(raised_self_, {}));
  PutBack(std::exchange(raised_row_, {}));
  CView* parent = GetView().GetParent();
  if (parent && parent->GetLayoutOwner()) parent->GetLayoutOwner()->RelinkChildren(*parent);
  PassUp(WIDGET_EVENT_LAYOUT_CHANGED);
  PassUp(WIDGET_EVENT_DROPDOWN_CLOSED);
  GetUiApplication().SetNodeRefreshEnabled(true);
}

bool COptionWidget::OnKey(KeyAction key) {
  if (open_ && (key == KeyAction::kLeft || key == KeyAction::kRight)) {
    CloseDropDown();
    return true;
  }
  const bool steps = key == KeyAction::kPlus || key == KeyAction::kMinus;
  if (steps && !open_) LoadList();  // A step starts at the value, wherever the highlight was left.
  if (open_ || steps) return list_.OnKey(key);
  if (key != KeyAction::kEnter) return CTextWidget::OnKey(key);
  OpenDropDown();
  return true;
}

void COptionWidget::OnClick(const PointerEvent&) {
  if (!IsActive()) return;
  UpdateColours();
  open_ ? CloseDropDown() : OpenDropDown();
}

void COptionWidget::OnPointerUpOutside(const PointerEvent& event) {
  if (event.hit && !GetView().IsAncestorOf(*event.hit)) CloseDropDown();
}

void COptionWidget::OnFocusOut() {
  CTextWidget::OnFocusOut();
  CloseDropDown();
}

void COptionWidget::OnDropButtonEvent(const Notification& notification) {
  if (notification.code != WIDGET_NOTIFY_ACTIVATE) return;
  if (open_) return CloseDropDown();
  GetFocusChain().SetFocus(&GetView());
  OpenDropDown();
}

void COptionWidget::OnListEvent(const Notification& notification) {
  CloseDropDown();
  if (notification.code == WIDGET_NOTIFY_ACTIVATE) Notify(Gate::kAlways, notification);
}

}  // namespace ui
