// The look of the fields in which a setting is changed.
#pragma once

#include "pictures/frame.h"
#include "ui/theme.h"
#include "ui/widgets/style.h"

namespace setupapp {

// Selectors and switches share this height, so two of them placed at the same y line up.
inline constexpr int kFieldHeight = 30;

// A namespace of their own keeps the words of the styles from whoever includes this.
namespace field_style {

using namespace ui;
using namespace ui::style;

// Each colour property lists five looks, the third being the disabled one: there the text turns
// grey and the interior clear, so that the panel behind shows through.
inline constexpr Property kFieldStyle[] = {
    Height(kFieldHeight),
    MarginX(3),
    LabelX(kGrid),
    FontSize(14),
    TextAlign(Align::kCentre),
    TextColour(kWhite, kWhite, kDisabledGrey, kWhite, kWhite),
    OutlineColour(kLineGrey, kWhite, kRaisedGrey, kLightGrey, kWhite),
    InteriorColour(kPanelGrey, kBackdrop, kClear, kPanelGrey, kBackdrop)};
// Takes over kFieldStyle and adds the drop button and the list that it opens. The row colours
// belong to that list's entries and are separate from the field's own TextColour.
inline constexpr Property kSelectorStyle[] = {
    Use(kFieldStyle),
    MarginY(5),
    DropButtonSize(14, 14),
    Image(pictures::kRowDropArrow),
    Image(Look::kDisabled, pictures::kRowDropArrowDisabled),
    KeepListOnScreen(),
    ListTextColour(kWhite),
    RowTextColour(kWhite, kWhite, kDisabledGrey, kWhite, kWhite),
    RowBackColour(kClear, kDeepAccent, kClear, kRaisedGrey, kDeepAccent)};
// Does not build on kFieldStyle, so a change there does not reach the switches, apart from
// kFieldHeight. The pictures come in pairs, on and off, for the normal, focused and disabled
// looks.
inline constexpr Property kSwitchStyle[] = {Sized(128, kFieldHeight),
                                            Captions(CaptionKind::kOnOff),
                                            TextColour(kWhite, kWhite, kDisabledGrey, kWhite, kWhite),
                                            SwitchOnImage(pictures::kRowSwitchOn),
                                            SwitchOffImage(pictures::kRowSwitchOff),
                                            SwitchOnImage(Look::kFocused, pictures::kRowSwitchOnFocused),
                                            SwitchOffImage(Look::kFocused, pictures::kRowSwitchOffFocused),
                                            SwitchOnImage(Look::kDisabled, pictures::kRowSwitchOnDisabled),
                                            SwitchOffImage(Look::kDisabled, pictures::kRowSwitchOffDisabled)};

}  // namespace field_style

using field_style::kFieldStyle;
using field_style::kSelectorStyle;
using field_style::kSwitchStyle;

}  // namespace setupapp
