// The words in which a page's style table is written:
//
//   {Frame(0, 229, 1024, 350), BackColour(kPanelGrey), FontSize(18), Use(kOutlinedButton)}
//
// Lengths are in pixels of a 1024 x 768 screen.
#pragma once

#include "ui/core/geometry.h"
#include "ui/widgets/property.h"

namespace ui::style {

using Property = WIDGET_PROPERTY;

// Numbers, flags, colours or enumerators for `first` and the ids after it.
constexpr Property Numbers(WIDGET_PROPERTY_ID first, auto... numbers) {
  return {first, Property::Run{{static_cast<int32_t>(numbers)...}, sizeof...(numbers)}};
}

// All of a constant list that several widgets share. Properties after it override it.
constexpr Property Use(std::span<const Property> shared) {
  return {{}, Property::Group{shared.data(), shared.size()}};
}

// Geometry and view flags.
constexpr Property X(int x) { return {WIDGET_PROP_X, x}; }
constexpr Property Y(int y) { return {WIDGET_PROP_Y, y}; }
constexpr Property Width(int width) { return {WIDGET_PROP_WIDTH, width}; }
constexpr Property Height(int height) { return {WIDGET_PROP_HEIGHT, height}; }
constexpr Property At(int x, int y) { return Numbers(WIDGET_PROP_X, x, y); }
constexpr Property Sized(int width, int height) { return Numbers(WIDGET_PROP_WIDTH, width, height); }
constexpr Property Frame(int x, int y, int w, int h) { return Numbers(WIDGET_PROP_X, x, y, w, h); }
constexpr Property MarginX(int margin) { return {WIDGET_PROP_MARGIN_X, margin}; }
constexpr Property MarginY(int margin) { return {WIDGET_PROP_MARGIN_Y, margin}; }
constexpr Property Opacity(uint8_t alpha) { return {WIDGET_PROP_OPACITY, alpha}; }  // 255 is opaque
constexpr Property AutoHeight(bool on = true) { return {WIDGET_PROP_AUTO_HEIGHT, on}; }
constexpr Property AutoWidth(bool on = true) { return {WIDGET_PROP_AUTO_WIDTH, on}; }
constexpr Property AutoSize(bool on = true) { return {WIDGET_PROP_AUTO_SIZE, on}; }
constexpr Property Focusable(bool on = true) { return {WIDGET_PROP_FOCUSABLE, on}; }
// The child that had the focus last stays marked when the focus leaves.
constexpr Property Marking(bool on = true) { return {WIDGET_PROP_MARKING, on}; }
// Keys go to the next widget of the focus chain.
constexpr Property KeyRedirect(bool on = true) { return {WIDGET_PROP_KEY_REDIRECT, on}; }

// The frame: a one-pixel outline, the interior, and a blurred shadow.
constexpr Property ShowOutline(bool on = true) { return {WIDGET_PROP_SHOW_BORDER, on}; }
constexpr Property ShowInterior(bool on = true) { return {WIDGET_PROP_SHOW_FILL, on}; }
constexpr Property ShowShadow(bool on = true) { return {WIDGET_PROP_SHOW_SHADOW, on}; }
constexpr Property ShowFrame(bool on = true) { return Numbers(WIDGET_PROP_SHOW_BORDER, on, on, on); }

// Text.
constexpr Property Text(std::u16string_view text) { return {WIDGET_PROP_TEXT, text}; }
constexpr Property Font(const EFI_GUID& file) { return {WIDGET_PROP_FONT, &file}; }
constexpr Property FontSize(int pixels) { return {WIDGET_PROP_FONT_SIZE, pixels}; }
// Edit boxes and option selectors take this one as the vertical alignment.
constexpr Property TextAlign(Align alignment) { return Numbers(WIDGET_PROP_TEXT_HALIGN, alignment); }
constexpr Property TextVAlign(Align alignment) { return Numbers(WIDGET_PROP_TEXT_VALIGN, alignment); }
constexpr Property CentredText() { return Numbers(WIDGET_PROP_TEXT_HALIGN, Align::kCentre, Align::kCentre); }
constexpr Property LabelX(int x) { return {WIDGET_PROP_LABEL_X, x}; }
constexpr Property LabelMargin(int right) { return {WIDGET_PROP_LABEL_MARGIN, right}; }
constexpr Property CaptionAt(int x, int y) {
  return Numbers(WIDGET_PROP_LABEL_POS_X, x, y);
}  // centred label
constexpr Property MinimumHeight(int height) { return {WIDGET_PROP_MINIMUM_HEIGHT, height}; }

// A colour by look: TextColour(kWhite), TextColour(Look::kHovered, kAccent), or all five in the order
// normal, focused, disabled, hovered, hovered and focused.
struct ColourByLook {
  constexpr Property operator()(Colour normal) const { return Numbers(first, normal); }
  constexpr Property operator()(Look look, Colour colour) const {
    return Numbers(IdAfter(first, look), colour);
  }
  constexpr Property operator()(Colour normal, Colour focused, Colour disabled, Colour hovered,
                                Colour hovered_focused) const {
    return Numbers(first, normal, focused, disabled, hovered, hovered_focused);
  }
  WIDGET_PROPERTY_ID first;
};
inline constexpr ColourByLook TextColour{WIDGET_PROP_TEXT_COLOUR};
inline constexpr ColourByLook BackColour{WIDGET_PROP_BACK_COLOUR};
inline constexpr ColourByLook OutlineColour{WIDGET_PROP_BORDER_COLOUR};
inline constexpr ColourByLook InteriorColour{WIDGET_PROP_FILL_COLOUR};
// A list box, or a selector's drop-down list, and its rows.
inline constexpr ColourByLook ListTextColour{WIDGET_PROP_LIST_TEXT_COLOUR};
inline constexpr ColourByLook ListBackColour{WIDGET_PROP_LIST_BACK_COLOUR};
inline constexpr ColourByLook RowTextColour{WIDGET_PROP_ROW_TEXT_COLOUR};
inline constexpr ColourByLook RowBackColour{WIDGET_PROP_ROW_BACK_COLOUR};
constexpr Property MarkedTextColour(Colour colour) { return Numbers(WIDGET_PROP_TEXT_COLOUR_MARKED, colour); }

// A picture by look: Image(kTile), Image(Look::kHovered, kTileHovered).
struct PictureByLook {
  constexpr Property operator()(Picture normal) const { return {first, normal}; }
  constexpr Property operator()(Look look, Picture picture) const { return {IdAfter(first, look), picture}; }
  WIDGET_PROPERTY_ID first;
};
inline constexpr PictureByLook Image{WIDGET_PROP_IMAGE_ID};
inline constexpr PictureByLook Icon{WIDGET_PROP_ICON_ID};
inline constexpr PictureByLook SwitchOnImage{WIDGET_PROP_SWITCH_ON_IMAGE};
inline constexpr PictureByLook SwitchOffImage{WIDGET_PROP_SWITCH_OFF_IMAGE};
// The buttons of the date and time editors.
inline constexpr PictureByLook UpButtonImage{WIDGET_PROP_UP_BUTTON_IMAGE};
inline constexpr PictureByLook DownButtonImage{WIDGET_PROP_DOWN_BUTTON_IMAGE};
inline constexpr PictureByLook SetButtonImage{WIDGET_PROP_SET_BUTTON_IMAGE};
inline constexpr PictureByLook CancelButtonImage{WIDGET_PROP_CANCEL_BUTTON_IMAGE};

// Placement, tile and tree containers.
constexpr Property LayoutMargins(int left, int top) { return Numbers(WIDGET_PROP_LAYOUT_LEFT, left, top); }
constexpr Property LayoutGaps(int x, int y) { return Numbers(WIDGET_PROP_LAYOUT_GAP_X, x, y); }
constexpr Property Placement(PlacementMode mode) { return Numbers(WIDGET_PROP_PLACEMENT_MODE, mode); }
constexpr Property Expandable(bool on = true) { return {WIDGET_PROP_EXPANDABLE, on}; }
constexpr Property ExpandedArrow(Picture picture) { return {WIDGET_PROP_EXPANDED_ARROW, picture}; }
constexpr Property CollapsedArrow(Picture picture) { return {WIDGET_PROP_COLLAPSED_ARROW, picture}; }
constexpr Property NodeIcon(Picture picture) { return {WIDGET_PROP_NODE_ICON, picture}; }
constexpr Property HoveredNodeIcon(Picture picture) { return {WIDGET_PROP_NODE_ICON_HOVER, picture}; }

// Lists and the slide-in panel.
constexpr Property Stack(Stacking stacking) { return Numbers(WIDGET_PROP_LAYOUT, stacking); }
constexpr Property ListSpacing(int start, int gap) {
  return Numbers(WIDGET_PROP_LAYOUT_LIST_START, start, gap);
}
constexpr Property ActivateFocusedChild(bool on = true) { return {WIDGET_PROP_ACTIVATE_FOCUSED_CHILD, on}; }
constexpr Property NoWrap(bool on = true) { return {WIDGET_PROP_NO_WRAP, on}; }
// The re-orderable list: its spacing, and how far its rows may reach out across its axis.
constexpr Property DragListSpacing(int start, int gap) { return LayoutGaps(start, gap); }
constexpr Property Overhang(int pixels) { return {WIDGET_PROP_LAYOUT_OVERHANG, pixels}; }

// Pages.
constexpr Property Navigation(NavigationMode mode) { return Numbers(WIDGET_PROP_NAVIGATION_MODE, mode); }
constexpr Property TickPeriod(int tenths_of_a_second) {
  return {WIDGET_PROP_TICK_PERIOD, tenths_of_a_second};
}
constexpr Property ClipChildren(bool on = true) { return {WIDGET_PROP_CLIP_CHILDREN, on}; }

// Setup items and buttons.
constexpr Property BodyAutoSize(bool on = true) { return {WIDGET_PROP_BODY_AUTO_SIZE, on}; }
constexpr Property IconSize(int side) { return {WIDGET_PROP_ICON_SIZE, side}; }
constexpr Property IconMode(ICON_MODE mode) { return Numbers(WIDGET_PROP_ICON_MODE, mode); }
constexpr Property ItemWidth(int width) { return {WIDGET_PROP_ITEM_WIDTH, width}; }
constexpr Property ActivateOnFocus(bool on = true) { return {WIDGET_PROP_ACTIVATE_ON_FOCUS, on}; }
constexpr Property ActivateUnfocusable(bool on = true) { return {WIDGET_PROP_ACTIVATE_UNFOCUSABLE, on}; }
constexpr Property HoverNotify(bool on = true) { return {WIDGET_PROP_HOVER_NOTIFY, on}; }
constexpr Property ValueBackColour(Colour colour) { return Numbers(WIDGET_PROP_VALUE_BACK_COLOUR, colour); }
constexpr Property FocusedValueBackColour(Colour colour) {
  return Numbers(WIDGET_PROP_VALUE_BACK_COLOUR_FOCUS, colour);
}
constexpr Property ValueWrap() { return {WIDGET_PROP_VALUE_WRAP, true}; }
constexpr Property Indicator(Picture picture) { return {WIDGET_PROP_INDICATOR, picture}; }
constexpr Property HoveredIndicator(Picture picture) { return {WIDGET_PROP_INDICATOR_HOVER, picture}; }

// Editors, selectors, list boxes and switches.
constexpr Property CommitOnChange() { return {WIDGET_PROP_COMMIT_ON_CHANGE, true}; }
constexpr Property FieldSize(int width, int height) {
  return Numbers(WIDGET_PROP_FIELD_WIDTH, width, height);
}
constexpr Property DropButtonSize(int w, int h) { return Numbers(WIDGET_PROP_DROP_BUTTON_WIDTH, w, h); }
constexpr Property KeepListOnScreen(bool on = true) { return {WIDGET_PROP_KEEP_LIST_ON_SCREEN, on}; }
constexpr Property ListAutoSize(bool on = true) { return {WIDGET_PROP_LIST_AUTO_SIZE, on}; }
constexpr Property DismissOutside(bool on = true) { return {WIDGET_PROP_DISMISS_OUTSIDE, on}; }
constexpr Property Captions(CaptionKind kind) { return Numbers(WIDGET_PROP_CAPTION_KIND, kind); }
constexpr Property OnCaption(std::u16string_view text) { return {WIDGET_PROP_ON_CAPTION, text}; }
constexpr Property OffCaption(std::u16string_view text) { return {WIDGET_PROP_OFF_CAPTION, text}; }

// Gauges and graphs.
constexpr Property DialFace(Picture picture) { return {WIDGET_PROP_DIAL_FACE, picture}; }
constexpr Property DialNeedle(Picture picture) { return {WIDGET_PROP_DIAL_NEEDLE, picture}; }
constexpr Property DialSecondNeedle(Picture picture) { return {WIDGET_PROP_DIAL_SECOND_NEEDLE, picture}; }
constexpr Property DialAngles(int start, int end) { return Numbers(WIDGET_PROP_START_ANGLE, start, end); }
constexpr Property FanProfile(const FAN_PROFILE_RECORD& record) { return {WIDGET_PROP_FAN_PROFILE, &record}; }
constexpr Property GraphOffset(int x, int y) { return Numbers(WIDGET_PROP_GRAPH_OFFSET_X, x, y); }
// `full_scale` is the sample that a history draws at the top.
constexpr Property Graph(GraphForm form, int full_scale) {
  return Numbers(WIDGET_PROP_GRAPH_FORM, form, full_scale);
}
constexpr Property CurveColour(Colour colour) { return Numbers(WIDGET_PROP_CURVE_COLOUR, colour); }

}  // namespace ui::style
