/*
 * Writes the description of a page into LayoutNodes. A Node owns one of them, and each chained
 * method fills in a part and passes the ownership on, until the parent's Holding moves the child
 * into its own tree. Values, models and states are only stored here, as functions to be called
 * later. Setting the same handler or function twice keeps the last one, while Styled replaces
 * single properties and Holding appends. Label, Panel, Item and Button start such a chain with a
 * type and, for some, a base style.
 */
#include "setupapp/nodes/node.h"

#include "engine/strings/hii_strings.h"
#include "ui/core/screen.h"

namespace setupapp {
namespace {

using namespace ui;
using namespace ui::style;

constexpr int kTextSize = 14;
constexpr int kOneSecond = 10;

constexpr Property kButtonStyle[] = {
    Sized(130, 35),
    FontSize(kTextSize),
    CentredText(),
    ShowFrame(),
    TextColour(kWhite, kWhite, kDisabledGrey, kAccent, kWhite),
    OutlineColour(kWhite, kWhite, kDisabledGrey, kAccent, kWhite),
    InteriorColour(kClear, kAccentWash, kClear, kClear, kAccentWash),
};

constexpr Colour kHoveredRow = 0x507f0000;
constexpr Property kPopupListProperties[] = {
    FontSize(kTextSize),
    TextAlign(Align::kStart),
    MarginX(0),
    LabelX(0),
    ShowFrame(false),
    TextColour(kWhite, kWhite, kDisabledGrey, kWhite, kWhite),
    RowTextColour(kWhite, kWhite, kDisabledGrey, kWhite, kWhite),
    RowBackColour(kTransparent, kAccentWash, kTransparent, kHoveredRow, kAccentWash),
};

bool TakesFocus(NODE_TYPE type) {
  constexpr NODE_TYPE kWorkable[] = {
      NODE_TYPE_SETUP_ITEM, NODE_TYPE_SWITCH,          NODE_TYPE_LIST_BOX, NODE_TYPE_VALUE_EDIT,
      NODE_TYPE_OPTION,     NODE_TYPE_SELECTABLE_ITEM, NODE_TYPE_CLOCK,    NODE_TYPE_STATE_TOGGLE,
      NODE_TYPE_BUTTON,     NODE_TYPE_TREE_NODE,       NODE_TYPE_DATE,     NODE_TYPE_TIME,
  };
  return std::ranges::count(kWorkable, type) > 0;
}

// Relies on the signed kinds, and likewise the unsigned ones, running in the same order in both
// enumerations: the kind after VALUE_KIND_S8 gives the one after MODEL_KIND_RANGE_S8. The kind
// must be that of an integer.
MODEL_KIND RangeKindOf(VALUE_KIND kind) {
  return static_cast<MODEL_KIND>(IsSignedKind(kind) ? MODEL_KIND_RANGE_S8 + (kind - VALUE_KIND_S8)
                                                    : MODEL_KIND_RANGE_U8 + (kind - VALUE_KIND_U8));
}

}  // namespace

// Being constinit, the span is set before any start-up code runs, so other files' initialisers can
// use it.
constinit const std::span<const WIDGET_PROPERTY> kPopupListStyle = kPopupListProperties;

// The id is looked up at each call, not once here.
NodeText::NodeText(EFI_STRING_ID id) : get_([id] { return engine::OwnString(id); }) {}
NodeText::NodeText(std::u16string text) : get_([text = std::move(text)] { return text; }) {}

Node::Node(NODE_TYPE type, PropertyList style) : node_(std::make_unique<LayoutNode>(type)) {
  node_->properties = std::move(style);
  // The default is for a style that says nothing, so a Focusable(false) passed to the constructor
  // stays. A later Styled can still change it.
  if (TakesFocus(type) && !node_->properties.Has(WIDGET_PROP_FOCUSABLE)) node_->properties.Set(Focusable());
}

Node Node::Holding(std::initializer_list<Node> children) && {
  // The elements of an initializer list are const, so the move has to reach node_ through a const
  // Node.
  for (const Node& child : children) AppendChildNode(*node_, std::move(child.node_));
  return std::move(*this);
}

Node Node::Holding(std::vector<Node> children) && {
  for (Node& child : children) AppendChildNode(*node_, std::move(child));
  return std::move(*this);
}

Node Node::Styled(const PropertyList& style) && {
  for (const Property& property : style) node_->properties.Set(property);
  return std::move(*this);
}

Node Node::Id(uint32_t id) && {
  node_->id = id;
  return std::move(*this);
}

Node Node::Into(WeakNode& pointer) && {
  // The LayoutNode is on the heap, so its address holds while the Node that owns it is moved along
  // the chain.
  pointer = node_.get();
  return std::move(*this);
}

Node Node::Kind(PageKind kind) && {
  node_->page_kind = kind;
  return std::move(*this);
}

Node Node::Text(NodeText text, VALUE_KIND kind) && { return std::move(*this).Value(kind, std::move(text)); }

Node Node::Value(VALUE_KIND kind, std::function<WidgetValue()> value) && {
  node_->item.value_kind = kind;
  node_->item.value = std::move(value);
  return std::move(*this);
}

Node Node::Model(MODEL_KIND kind, std::function<ValueModel()> model) && {
  node_->item.model_kind = kind;
  node_->item.model = std::move(model);
  return std::move(*this);
}

Node Node::Options(std::function<std::vector<std::u16string>()> options,
                   std::function<size_t()> selected) && {
  // The selected value is an index into the list that `options` gives, so the two functions must
  // agree on its order.
  return std::move(*this)
      .Value(VALUE_KIND_ONE_OF, std::move(selected))
      .Model(MODEL_KIND_OPTION_LIST, [options = std::move(options)] { return OptionList{options()}; });
}

Node Node::Number(VALUE_KIND kind, std::function<uint64_t()> number, std::function<NumberRange()> range) && {
  return std::move(*this).Value(kind, std::move(number)).Model(RangeKindOf(kind), std::move(range));
}

Node Node::EditableText(NodeText text, uint16_t maximum_length, VALUE_KIND kind) && {
  // The minimum of 0 lets the field be left empty.
  return std::move(*this).Text(std::move(text), kind).Model(MODEL_KIND_STRING_RANGE, [maximum_length] {
    return StringRange{0, maximum_length};
  });
}

Node Node::State(std::function<WidgetState()> state) && {
  node_->item.state = std::move(state);
  return std::move(*this);
}

Node Node::ShownIf(std::function<bool()> shown) && {
  // Goes through State, so it replaces a State given earlier in the chain, and a later State
  // replaces it.
  return std::move(*this).State(
      [shown = std::move(shown)] { return shown() ? WidgetState::kNormal : WidgetState::kHidden; });
}

Node Node::RefreshEvery(uint8_t ticks) && {
  node_->item.refresh_countdown = node_->item.refresh_interval = ticks;
  return std::move(*this);
}

Node Node::OnActivate(Action action) && {
  return std::move(*this).OnActivate([action = std::move(action)](LayoutNode&) { action(); });
}

Node Node::OnActivate(std::function<void(LayoutNode&)> action) && {
  node_->item.on_activate = std::move(action);
  return std::move(*this);
}

Node Node::OnChange(std::function<void(const WidgetValue&)> handler) && {
  node_->item.on_change = std::move(handler);
  return std::move(*this);
}

Node Node::OnCancel(Action action) && {
  node_->item.on_cancel = std::move(action);
  return std::move(*this);
}

Node Node::OnTick(Action action) && {
  node_->item.on_tick = std::move(action);
  // A period that the style already has is kept. One given later through Styled replaces this
  // default.
  if (!node_->properties.Has(WIDGET_PROP_TICK_PERIOD)) node_->properties.Set(TickPeriod(kOneSecond));
  return std::move(*this);
}

Node Node::OnEdit(Action action) && {
  node_->item.on_edit = std::move(action);
  return std::move(*this);
}

Node Node::OnFocus(std::function<void(bool)> handler) && {
  node_->item.on_focus = std::move(handler);
  return std::move(*this);
}

Node Node::OnHover(std::function<void(LayoutNode&, bool)> handler) && {
  node_->item.on_hover = std::move(handler);
  // HoverNotify comes with the handler, so callers need not add it to the style.
  return std::move(*this).Styled({HoverNotify()});
}

Node Node::OnKey(std::function<void(Notification&)> handler) && {
  node_->item.on_key = std::move(handler);
  return std::move(*this);
}

Node Label(NodeText text, const PropertyList& style) {
  // The height fits the text unless `style` sets one. Only this argument is looked at: a Height
  // added by a later Styled leaves AutoHeight as it was.
  return Node(NODE_TYPE_LABEL,
              {TextColour(kWhite), FontSize(kTextSize), AutoHeight(!style.Has(WIDGET_PROP_HEIGHT))})
      .Styled(style)
      .Text(std::move(text));
}

Node Panel(const PropertyList& style) { return Node(NODE_TYPE_STATE_PICTURE, style); }

Node Item(NodeText caption, const PropertyList& style) {
  return Node(NODE_TYPE_SETUP_ITEM, style).Text(std::move(caption));
}

Node Button(NodeText caption, Action action, const PropertyList& style) {
  // The caller's style is applied after kButtonStyle, so its properties win.
  return Item(std::move(caption), {Use(kButtonStyle)}).Styled(style).OnActivate(std::move(action));
}

Node Dimmer() {
  return Panel({Frame(0, 0, kDesignSize.width, kDesignSize.height), BackColour(kBlack), Opacity(70)});
}

}  // namespace setupapp
