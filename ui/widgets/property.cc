/*
 * Flattens the nested property tables of a widget into a list with one entry per id, which can
 * then be searched or copied with its lengths scaled. Set does the flattening, and the scaling and
 * the look-up both depend on it.
 */
#include "ui/widgets/property.h"

#include <algorithm>

#include "ui/core/screen.h"

namespace ui {
namespace {

// The containers stretch their layout values themselves, since the axis depends on the container.
int ScaleLength(WIDGET_PROPERTY_ID id, int number) {
  switch (id) {
    case WIDGET_PROP_X:
    case WIDGET_PROP_WIDTH:
    case WIDGET_PROP_MARGIN_X:
    case WIDGET_PROP_LABEL_X:
    case WIDGET_PROP_LABEL_MARGIN:
    case WIDGET_PROP_LABEL_POS_X:
    case WIDGET_PROP_LABEL_POS_Y:
    case WIDGET_PROP_MINIMUM_HEIGHT:
    case WIDGET_PROP_ICON_SIZE:
    case WIDGET_PROP_ITEM_WIDTH:
    case WIDGET_PROP_FIELD_WIDTH:
    case WIDGET_PROP_DROP_BUTTON_WIDTH:
    case WIDGET_PROP_GRAPH_OFFSET_X:
    case WIDGET_PROP_GRAPH_OFFSET_Y:
      return ScaleX(number);
    case WIDGET_PROP_Y:
    case WIDGET_PROP_HEIGHT:
    case WIDGET_PROP_MARGIN_Y:
    case WIDGET_PROP_FONT_SIZE:
    case WIDGET_PROP_FIELD_HEIGHT:
    case WIDGET_PROP_DROP_BUTTON_HEIGHT:
      return ScaleY(number);
    default:
      return number;
  }
}

}  // namespace

PropertyList::PropertyList(std::span<const WIDGET_PROPERTY> properties) {
  for (const WIDGET_PROPERTY& property : properties) Set(property);
}

void PropertyList::Set(const WIDGET_PROPERTY& property) {
  if (const auto* group = std::get_if<WIDGET_PROPERTY::Group>(&property.value)) {
    // Groups may hold runs and further groups; the recursion spells them all out in order, so a
    // later member replaces an earlier one.
    for (const WIDGET_PROPERTY& member : std::span(group->first, group->count)) Set(member);
  } else if (const auto* run = std::get_if<WIDGET_PROPERTY::Run>(&property.value)) {
    // A run of three numbers at id 200 becomes three entries, with ids 200, 201 and 202.
    for (uint32_t i = 0; i < run->count; ++i) Set({IdAfter(property.id, i), run->numbers[i]});
  } else {
    // The replacement goes to the end, so iteration meets properties in the order in which they
    // were last set.
    std::erase_if(properties_, [&](const WIDGET_PROPERTY& old) { return old.id == property.id; });
    properties_.push_back(property);
  }
}

PropertyList PropertyList::ScaledToScreen() const {
  PropertyList scaled = *this;
  for (auto& [id, value] : scaled.properties_) {
    // Runs were split up by Set, so each number is scaled by its own id. Other kinds of value stay
    // as they are.
    if (int32_t* number = std::get_if<int32_t>(&value)) *number = ScaleLength(id, *number);
  }
  return scaled;
}

const WIDGET_PROPERTY::Value* PropertyList::Find(WIDGET_PROPERTY_ID id) const {
  const auto found = std::ranges::find(properties_, id, &WIDGET_PROPERTY::id);
  // Get passes the null on to std::get_if, which accepts it. A found pointer is good only until
  // the next Set, which may move the entries.
  return found == properties_.end() ? nullptr : &found->value;
}

}  // namespace ui
