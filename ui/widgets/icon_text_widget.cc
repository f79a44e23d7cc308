/*
 * Lays out an icon and a text body side by side, and dresses them for each look of the widget.
 * ApplyProperties reads the settings, sizes the label and refreshes the colours; ShrinkAroundText
 * can later fit the widget to its text. ShowBody, ShowIcon and ShowValueBackground each take a
 * look and fall back to the focused appearance when the widget is only marked.
 */
#include "ui/widgets/icon_text_widget.h"

#include "ui/widgets/text_widget.h"

namespace ui {
namespace {

constexpr int kDefaultItemWidth = 200;
constexpr uint8_t kMarkedBackAlpha = 0x14;
// With an icon beside the text: where the first of the two starts, how far the second starts beyond the
// width of the first, and what the widget needs besides their widths.
constexpr int kFirstPartX = 2;
constexpr int kSecondPartOffset = 5;
constexpr int kWidthAroundParts = 9;

}  // namespace

// The label is created inside `body_`, so the body has to be initialised before it.
CIconTextWidget::CIconTextWidget(CView& parent)
    : CActivatableWidget(parent),
      icon_(GetLabelView().AddChild()),
      body_(GetLabelView().AddChild()),
      label_(AddValueLabel(body_)),
      item_width_(kDefaultItemWidth) {
  StretchOverLabelView(body_);
  label_.GetView().SetAutoSize(true);
  label_.GetView().SetAutoHeight(true);
  SetFocusable(true);
}

void CIconTextWidget::ApplyProperties(const PropertyList& properties) {
  CActivatableWidget::ApplyProperties(properties);
  properties.Read(WIDGET_PROP_ICON_MODE, icon_mode_);
  properties.Read(WIDGET_PROP_VALUE_BACK_COLOUR, value_back_colour_);
  properties.Read(WIDGET_PROP_VALUE_BACK_COLOUR_FOCUS, focused_value_back_colour_);
  for (const auto& [id, value] : properties) {
    if (const int32_t* number = std::get_if<int32_t>(&value)) ApplyPartProperty(id, *number);
  }
  ApplyFont(label_);

  CView& text = label_.GetView();
  // Runs after the loop, which may have changed the widget's width. A widget 200 wide with its
  // label at 30 leaves the text 170.
  text.SetSize(
      {GetView().GetWidth() - properties.Get(WIDGET_PROP_LABEL_X).value_or(0), GetView().GetHeight()});
  label_.SetText(label_.GetText());  // An automatic size goes back to that of the text.
  UpdateColours();
}

void CIconTextWidget::ApplyPartProperty(WIDGET_PROPERTY_ID id, int number) {
  CView& text = label_.GetView();
  switch (id) {
    case WIDGET_PROP_TEXT_HALIGN:
      return text.SetHorizontalAlignment(static_cast<Align>(number));
    case WIDGET_PROP_TEXT_VALIGN:
      return text.SetVerticalAlignment(static_cast<Align>(number));
    case WIDGET_PROP_AUTO_HEIGHT:
      return text.SetAutoHeight(number);
    case WIDGET_PROP_AUTO_SIZE:
      return text.SetAutoSize(number);
    case WIDGET_PROP_LABEL_X:
      return text.SetX(number);
    case WIDGET_PROP_BODY_AUTO_SIZE:
      return body_.SetAutoSize(number);
    case WIDGET_PROP_ICON_SIZE:
      return icon_.SetSize({number, number});
    case WIDGET_PROP_ITEM_WIDTH:
      // The item width is both remembered and applied to the whole widget.
      item_width_ = number;
      return GetView().SetWidth(number);
    default:
      return;
  }
}

void CIconTextWidget::SetTextWithin(std::u16string_view text, int width) {
  label_.GetView().SetWidth(width);
  label_.SetText(text);
}

void CIconTextWidget::ShrinkAroundText() {
  CView& view = GetView();
  CView& text = label_.GetView();
  const int text_width = text.GetWidth();
  // Without an icon to place, the widget is exactly as wide as its text.
  if (!HasIconBeside() || !icons_.Any()) return view.SetWidth(text_width);

  // An icon of 16 and a text of 60 make 85. The first part starts at 2; with the icon first, the
  // body starts at 16 + 5 = 21 and ends at 81, which leaves 4 free.
  view.SetWidth(icon_.GetWidth() + text_width + kWidthAroundParts);
  body_.SetWidth(text_width);
  CView& first = icon_mode_ == ICON_MODE_LEFT ? icon_ : body_;
  CView& second = icon_mode_ == ICON_MODE_LEFT ? body_ : icon_;
  first.SetX(kFirstPartX);
  second.SetX(first.GetWidth() + kSecondPartOffset);
  text.SetY(view.GetHeight() / 2 - text.GetHeight() / 2);
  // An icon as tall as the widget or taller keeps its y, since centring could put it above the top
  // edge.
  if (icon_.GetHeight() < view.GetHeight()) icon_.SetY(view.GetHeight() / 2 - icon_.GetHeight() / 2);
}

void CIconTextWidget::ShowBody(Look look) {
  if (IsOnlyMarked(look)) {
    // A marked widget prefers the focused picture, then a faint tint of the focused colour; with
    // neither, it is left as it is.
    if (ShowPicture(body_, pictures_[Look::kFocused]) || !back_colours_[Look::kFocused]) return;
    return GetView().SetBackgroundColor(WithAlpha(back_colours_[Look::kFocused], kMarkedBackAlpha));
  }
  if (ShowPicture(body_, pictures_[look])) return;
  // Only the normal look takes away a picture left by an earlier look; other looks without one of
  // their own keep it and change the back colour.
  if (look == Look::kNormal) body_.SetImageShown(false);
  ShowBackColour(GetView(), look);
}

void CIconTextWidget::ShowIcon(Look look) {
  if (icon_mode_ != ICON_MODE_NONE) ShowPicture(icon_, icons_[IsOnlyMarked(look) ? Look::kFocused : look]);
}

void CIconTextWidget::ShowValueBackground(Look look) {
  const bool focused = look == Look::kFocused || look == Look::kHoveredFocused || IsOnlyMarked(look);
  // A focused colour of 0 counts as not set, so the background stays as it was. The disabled look
  // leaves it alone too.
  if (look == Look::kDisabled || (focused && !focused_value_back_colour_)) return;
  label_.GetView().SetBackgroundColor(focused ? focused_value_back_colour_ : value_back_colour_);
}

}  // namespace ui
