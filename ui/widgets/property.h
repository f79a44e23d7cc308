// The properties that give a widget its geometry and look. Pages write them with ui/widgets/style.h.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "ui/widgets/look.h"

struct FAN_PROFILE_RECORD;

namespace ui {

// An id marked "by look" is the first of five, in the order of Look.
enum WIDGET_PROPERTY_ID : uint16_t {
  // Geometry and view flags of every widget.
  WIDGET_PROP_X = 1,
  WIDGET_PROP_Y,
  WIDGET_PROP_WIDTH,
  WIDGET_PROP_HEIGHT,
  WIDGET_PROP_MARGIN_X,
  WIDGET_PROP_MARGIN_Y,
  WIDGET_PROP_OPACITY,
  WIDGET_PROP_AUTO_HEIGHT,
  WIDGET_PROP_AUTO_WIDTH,
  WIDGET_PROP_AUTO_SIZE,
  WIDGET_PROP_FOCUSABLE,
  WIDGET_PROP_MARKING,
  WIDGET_PROP_KEY_REDIRECT,
  WIDGET_PROP_SHOW_BORDER,
  WIDGET_PROP_SHOW_FILL,
  WIDGET_PROP_SHOW_SHADOW,

  // Text.
  WIDGET_PROP_TEXT,
  WIDGET_PROP_FONT,
  WIDGET_PROP_FONT_SIZE,
  WIDGET_PROP_TEXT_HALIGN,
  WIDGET_PROP_TEXT_VALIGN,
  WIDGET_PROP_LABEL_X,
  WIDGET_PROP_LABEL_MARGIN,
  WIDGET_PROP_LABEL_POS_X,
  WIDGET_PROP_LABEL_POS_Y,
  WIDGET_PROP_MINIMUM_HEIGHT,

  // Colours.
  WIDGET_PROP_TEXT_COLOUR,  // by look
  WIDGET_PROP_TEXT_COLOUR_FOCUS,
  WIDGET_PROP_TEXT_COLOUR_DISABLED,
  WIDGET_PROP_TEXT_COLOUR_HOVER,
  WIDGET_PROP_TEXT_COLOUR_HOVER_FOCUS,
  WIDGET_PROP_TEXT_COLOUR_MARKED,
  WIDGET_PROP_BACK_COLOUR,  // by look
  WIDGET_PROP_BACK_COLOUR_FOCUS,
  WIDGET_PROP_BACK_COLOUR_DISABLED,
  WIDGET_PROP_BACK_COLOUR_HOVER,
  WIDGET_PROP_BACK_COLOUR_HOVER_FOCUS,

  // Containers. The first eight are the fields of LayoutValues.
  WIDGET_PROP_LAYOUT,
  WIDGET_PROP_LAYOUT_OVERHANG,
  WIDGET_PROP_LAYOUT_LEFT,
  WIDGET_PROP_LAYOUT_TOP,
  WIDGET_PROP_LAYOUT_GAP_X,
  WIDGET_PROP_LAYOUT_GAP_Y,
  WIDGET_PROP_LAYOUT_LIST_START,
  WIDGET_PROP_LAYOUT_LIST_GAP,
  WIDGET_PROP_NAVIGATION_MODE,
  WIDGET_PROP_TICK_PERIOD,
  WIDGET_PROP_CLIP_CHILDREN,
  WIDGET_PROP_PLACEMENT_MODE,
  WIDGET_PROP_ACTIVATE_FOCUSED_CHILD,
  WIDGET_PROP_NO_WRAP,
  WIDGET_PROP_EXPANDABLE,
  WIDGET_PROP_EXPANDED_ARROW,
  WIDGET_PROP_COLLAPSED_ARROW,
  WIDGET_PROP_NODE_ICON,
  WIDGET_PROP_NODE_ICON_HOVER,

  // Setup items and buttons.
  WIDGET_PROP_BODY_AUTO_SIZE,
  WIDGET_PROP_ICON_SIZE,
  WIDGET_PROP_ICON_MODE,
  WIDGET_PROP_ITEM_WIDTH,
  WIDGET_PROP_ACTIVATE_ON_FOCUS,
  WIDGET_PROP_ACTIVATE_UNFOCUSABLE,
  WIDGET_PROP_HOVER_NOTIFY,
  WIDGET_PROP_VALUE_BACK_COLOUR,
  WIDGET_PROP_VALUE_BACK_COLOUR_FOCUS,
  WIDGET_PROP_VALUE_WRAP,
  WIDGET_PROP_INDICATOR,
  WIDGET_PROP_INDICATOR_HOVER,

  // Editors, selectors, lists and switches.
  WIDGET_PROP_COMMIT_ON_CHANGE,
  WIDGET_PROP_FIELD_WIDTH,
  WIDGET_PROP_FIELD_HEIGHT,
  WIDGET_PROP_DROP_BUTTON_WIDTH,
  WIDGET_PROP_DROP_BUTTON_HEIGHT,
  WIDGET_PROP_KEEP_LIST_ON_SCREEN,
  WIDGET_PROP_LIST_AUTO_SIZE,
  WIDGET_PROP_DISMISS_OUTSIDE,
  WIDGET_PROP_CAPTION_KIND,
  WIDGET_PROP_ON_CAPTION,  // a switch's own texts in place of "On" and "Off"
  WIDGET_PROP_OFF_CAPTION,

  // Gauges and graphs.
  WIDGET_PROP_DIAL_FACE,
  WIDGET_PROP_DIAL_NEEDLE,
  WIDGET_PROP_DIAL_SECOND_NEEDLE,
  WIDGET_PROP_START_ANGLE,
  WIDGET_PROP_END_ANGLE,
  WIDGET_PROP_FAN_PROFILE,
  WIDGET_PROP_GRAPH_OFFSET_X,
  WIDGET_PROP_GRAPH_OFFSET_Y,
  WIDGET_PROP_GRAPH_FORM,
  WIDGET_PROP_GRAPH_FULL_SCALE,
  WIDGET_PROP_CURVE_COLOUR,

  // All by look.
  WIDGET_PROP_BORDER_COLOUR = 200,  // the frame's outline
  WIDGET_PROP_FILL_COLOUR = 205,    // the frame's interior
  WIDGET_PROP_LIST_TEXT_COLOUR = 210,
  WIDGET_PROP_LIST_BACK_COLOUR = 215,
  WIDGET_PROP_ROW_TEXT_COLOUR = 220,
  WIDGET_PROP_ROW_BACK_COLOUR = 225,
  WIDGET_PROP_IMAGE_ID = 230,
  WIDGET_PROP_ICON_ID = 235,
  WIDGET_PROP_SWITCH_ON_IMAGE = 240,
  WIDGET_PROP_SWITCH_OFF_IMAGE = 245,
  WIDGET_PROP_UP_BUTTON_IMAGE = 250,
  WIDGET_PROP_DOWN_BUTTON_IMAGE = 255,
  WIDGET_PROP_SET_BUTTON_IMAGE = 260,
  WIDGET_PROP_CANCEL_BUTTON_IMAGE = 265,
};

// The id `distance` places after `first`.
constexpr WIDGET_PROPERTY_ID IdAfter(WIDGET_PROPERTY_ID first, auto distance) {
  return static_cast<WIDGET_PROPERTY_ID>(static_cast<int>(first) + static_cast<int>(distance));
}

enum ICON_MODE { ICON_MODE_NONE, ICON_MODE_LEFT, ICON_MODE_RIGHT, ICON_MODE_ABOVE };
enum class CaptionKind { kNone, kOnOff };
enum class GraphForm { kHistory, kProfile };
enum class Stacking { kNone = -1, kVertical, kHorizontal };

// What a page does with the arrow keys that its children pass to it.
enum class NavigationMode {
  kWrap,          // all four move the focus, and wrap around at the ends
  kPassAtEnds,    // as kWrap, but past the ends of an inner page the enclosing page takes over
  kRow,           // Left and Right move and are passed on at the ends; Tab wraps; Up and Down do nothing
  kPassDown,      // Left and Right wrap; Down is passed on; Up does nothing
  kPassUp,        // Left and Right wrap; Up is passed on; Down does nothing
  kPassVertical,  // Left and Right wrap; Up and Down are passed on
  kConfined,      // Left and Right stop at the ends of an inner page; Up and Down do nothing
  kPassAll,       // every event is passed on
  kAlongChain,    // a ring of the focus chain for Tab and all four, which must be in the order of the screen
  kGrid,          // the arrows follow the rows on the screen: Left and Right go round a row, Up and Down to
                  // the nearest control of the row above or below and no further; Tab goes round the children
};

enum class PlacementMode {
  kPassKeys,         // the enclosing container moves the focus
  kCycleWithTab,     // Left, Right and Tab go round the children
  kCycle,            // Left and Right go round the children
  kFromBottomRight,  // as kCycle, and the children are placed from that corner
};

struct WIDGET_PROPERTY {
  // Numbers for `count` consecutive ids.
  struct Run {
    std::array<int32_t, kLookCount> numbers;
    uint32_t count;
  };
  // A shared list of further properties; the id does not matter.
  struct Group {
    const WIDGET_PROPERTY* first;
    size_t count;
  };
  // Flags, colours and enumerations are numbers too. What a value points to must outlive the list.
  using Value = std::variant<int32_t, Run, Group, Picture, std::u16string_view, const EFI_GUID*,
                             const FAN_PROFILE_RECORD*>;

  WIDGET_PROPERTY_ID id;
  Value value;
};

// The properties of one widget, with runs and groups spelt out. Of two with the same id the later wins.
class PropertyList {
 public:
  PropertyList() = default;
  PropertyList(std::span<const WIDGET_PROPERTY> properties);
  PropertyList(std::initializer_list<WIDGET_PROPERTY> properties) : PropertyList(std::span(properties)) {}

  // Adds a property in place of any with the same id.
  void Set(const WIDGET_PROPERTY& property);
  // This list, written for 1024 x 768, with its lengths stretched to the screen.
  PropertyList ScaledToScreen() const;

  auto begin() const { return properties_.begin(); }
  auto end() const { return properties_.end(); }
  bool empty() const { return properties_.empty(); }
  bool Has(WIDGET_PROPERTY_ID id) const { return Find(id) != nullptr; }

  template <typename T = int>
  std::optional<T> Get(WIDGET_PROPERTY_ID id) const {
    using Stored = std::conditional_t<std::is_integral_v<T> || std::is_enum_v<T>, int32_t, T>;
    const Stored* stored = std::get_if<Stored>(Find(id));
    return stored ? std::optional<T>(static_cast<T>(*stored)) : std::nullopt;
  }

  // Stores the property in `field` when the list has it.
  template <typename T>
  void Read(WIDGET_PROPERTY_ID id, T& field) const {
    field = Get<T>(id).value_or(field);
  }
  template <typename T>
  void Read(WIDGET_PROPERTY_ID first, PerLook<T>& set) const {
    for (size_t look = 0; look < kLookCount; ++look) Read(IdAfter(first, look), set.entries[look]);
  }

 private:
  const WIDGET_PROPERTY::Value* Find(WIDGET_PROPERTY_ID id) const;

  std::vector<WIDGET_PROPERTY> properties_;
};

}  // namespace ui
