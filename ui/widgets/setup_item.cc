/*
 * Fits an item's text around its icon and reports activation, focus and, on request, hover to its
 * owner. SetValue chooses the layout from the icon mode and the body's sizing, and UpdateColours
 * repaints every part in one common look. With activate_on_focus_ set, gaining the focus takes
 * over the role of the click.
 */
#include "ui/widgets/setup_item.h"

#include "ui/text/text_label.h"

namespace ui {
namespace {

constexpr int kGapBesideIcon = 5;
constexpr int kRoomBelowWrappedText = 4;

}  // namespace

void CSetupItemWidget::ApplyPartProperty(WIDGET_PROPERTY_ID id, int number) {
  switch (id) {
    case WIDGET_PROP_ACTIVATE_ON_FOCUS:
      activate_on_focus_ = number;
      return;
    case WIDGET_PROP_ACTIVATE_UNFOCUSABLE:
      activate_unfocusable_ = number;
      return;
    case WIDGET_PROP_HOVER_NOTIFY:
      hover_notify_ = number;
      return;
    case WIDGET_PROP_AUTO_HEIGHT:
      // The property counts by being present: its number is not read, here or in the case below.
      body_.SetAutoHeight(true);
      [[fallthrough]];
    case WIDGET_PROP_VALUE_WRAP:
      return label_.GetView().SetAutoSize(false);
    default:
      return CIconTextWidget::ApplyPartProperty(id, number);
  }
}

void CSetupItemWidget::SetValue(WidgetValue value) {
  CIconTextWidget::SetValue(std::move(value));
  const auto text = ValueToText(value_, GetValueKind());
  // A value that has no text leaves the current caption and layout alone.
  if (!text) return;

  // This comes first because an icon above the text decides the layout even when the body sizes
  // itself.
  if (icon_mode_ == ICON_MODE_ABOVE) {
    ShowTextBelowIcon(*text);
  } else if (body_.GetAutoSize()) {
    SetItemText(*text);
  } else if (HasIconBeside()) {
    // A view 200 wide with an icon of 24 leaves 200 - 5 - 24 = 171 for the text.
    SetTextWithin(*text, GetView().GetWidth() - kGapBesideIcon - icon_.GetWidth());
    ShrinkAroundText();
  } else {
    label_.SetText(*text);
    GrowToText();
  }
}

void CSetupItemWidget::SetItemText(std::u16string_view text) {
  if (body_.GetAutoSize()) {
    SetTextWithin(text, item_width_);
    ShrinkAroundText();
  } else if (!HasIconBeside()) {
    label_.SetText(text);
  }
}

void CSetupItemWidget::ShowTextBelowIcon(std::u16string_view text) {
  SetTextWithin(text, item_width_);
  if (!icons_.Any()) return;

  // Measured only after the text is set, as everything below depends on it. With an item width of
  // 100, a 40 x 40 icon and a 60 x 20 text, the view becomes 100 x 60, the icon goes to x = 30,
  // the body to y = 40 and the label to x = 20.
  const Size text_size = label_.GetView().GetSize();
  GetView().SetSize({item_width_, icon_.GetHeight() + text_size.height});
  icon_.SetPosition({item_width_ / 2 - icon_.GetWidth() / 2, 0});
  body_.SetFrame({0, icon_.GetHeight(), item_width_, text_size.height});
  label_.GetView().SetPosition({item_width_ / 2 - text_size.width / 2, 0});
}

void CSetupItemWidget::GrowToText() {
  const int height = label_.GetView().GetHeight();
  // The view only grows here: a label 40 high turns a height of 30 into 44, but a shorter text
  // later does not shrink it again.
  if (GetView().GetAutoHeight() && height > GetView().GetHeight()) {
    GetView().SetHeight(height + kRoomBelowWrappedText);
  }
}

void CSetupItemWidget::UpdateColours() {
  CIconTextWidget::UpdateColours();
  // The greyed flag overrides whatever look the state, focus and pointer would give.
  const Look look = IsGreyed() ? Look::kDisabled : CurrentLook();
  ShowBody(look);
  ShowIcon(look);
  ShowValueBackground(look);
  if (!IsOnlyMarked(look)) {
    ShowTextColour(label_.GetView(), look);
  } else if (marked_text_colour_) {
    // Without a marked colour of its own, a marked label keeps the colour it last had.
    label_.GetView().SetForegroundColor(marked_text_colour_);
  }
}

void CSetupItemWidget::Activate() {
  const KeepAlive keep(GetView());  // Containers call this too, and the action may remove the item.
  // Sent first, so the owner has seen the hover end before it acts on the activation.
  if (hover_notify_) NotifyHover(false);
  Notify(activate_unfocusable_ ? Gate::kUserData : Gate::kUserDataAndFocusable, {WIDGET_NOTIFY_ACTIVATE});
  UpdateColours();
}

// The click has given it the focus already.
void CSetupItemWidget::OnClick(const PointerEvent& event) {
  // OnFocusIn has then activated the item, and passing the click on would do so a second time.
  if (!activate_on_focus_) CIconTextWidget::OnClick(event);
}

void CSetupItemWidget::OnFocusIn() {
  CIconTextWidget::OnFocusIn();
  if (!activate_on_focus_) {
    // An item that activates on focus sends no WIDGET_NOTIFY_FOCUS_IN; if it is inactive, it sends
    // nothing from here.
    Notify(Gate::kUserDataAndFocusable, {WIDGET_NOTIFY_FOCUS_IN, true});
  } else if (IsActive()) {
    Activate();
  }
}

void CSetupItemWidget::OnFocusOut() {
  // Cleared before the base class handles the loss of focus, so that the colours no longer count
  // the pointer. OnPointerEnter will also accept the pointer again rather than ignore it as
  // already there.
  hovered_ = false;
  CIconTextWidget::OnFocusOut();
  // Sent whether or not the pointer was over the item, so the owner must accept a hover-out
  // without a hover-in.
  if (hover_notify_) NotifyHover(false);
  Notify(Gate::kUserDataAndFocusable, {WIDGET_NOTIFY_FOCUS_OUT, false});
}

void CSetupItemWidget::OnHoverChanged(const PointerEvent& event) {
  ShareHoverWithParent(event);
  if (hover_notify_) NotifyHover(hovered_);
}

}  // namespace ui
