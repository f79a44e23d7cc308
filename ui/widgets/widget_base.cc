#include "ui/widgets/widget_base.h"

#include "ui/core/focus_chain.h"
#include "ui/core/screen.h"
#include "ui/text/text_label.h"

namespace ui {
namespace {

using engine::KeyAction;

constexpr uint32_t kScrollMilliseconds = 100;

struct NavigationKey {
  KeyAction key;
  WIDGET_EVENT event;
};
constexpr NavigationKey kNavigationKeys[] = {
    {KeyAction::kLeft, WIDGET_EVENT_NAV_LEFT},  {KeyAction::kRight, WIDGET_EVENT_NAV_RIGHT},
    {KeyAction::kUp, WIDGET_EVENT_NAV_UP},      {KeyAction::kDown, WIDGET_EVENT_NAV_DOWN},
    {KeyAction::kPageUp, WIDGET_EVENT_PAGE_UP}, {KeyAction::kPageDown, WIDGET_EVENT_PAGE_DOWN},
    {KeyAction::kHome, WIDGET_EVENT_HOME},      {KeyAction::kEnd, WIDGET_EVENT_END},
    {KeyAction::kTab, WIDGET_EVENT_NAV_NEXT},
};

}  // namespace

WeakView& LastFocusedView() {
  static WeakView view;
  return view;
}

CWidgetBase* WidgetOf(const CView* view) {
  return view && view->GetListener() ? view->GetListener()->AsWidget() : nullptr;
}

bool ShowPicture(CView& view, Picture picture) {
  if (!picture) return false;
  view.SetImageShown(true);
  view.SetImageById(*picture.source, picture.id);
  return true;
}

std::optional<KeyAction> KeyOfEvent(WIDGET_EVENT event) {
  for (const NavigationKey& entry : kNavigationKeys) {
    if (entry.event == event) return entry.key;
  }
  return std::nullopt;
}

CWidgetBase::CWidgetBase(CView& parent) : CWidgetRoot(parent), scroll_(GetView(), kScrollMilliseconds) {
  GetView().SetPointerEnabled(true);
  GetView().SetDrawBorder(false);
  GetView().SetDrawFill(false);
}

CWidgetBase::~CWidgetBase() { WipeSecret(); }

void CWidgetBase::ApplyProperties(const PropertyList& properties) {
  text_ = properties.Get<std::u16string_view>(WIDGET_PROP_TEXT).value_or(u"");
  font_ = properties.Get<const EFI_GUID*>(WIDGET_PROP_FONT).value_or(nullptr);
  properties.Read(WIDGET_PROP_FONT_SIZE, font_size_);
  properties.Read(WIDGET_PROP_TEXT_COLOUR, text_colours_);
  properties.Read(WIDGET_PROP_TEXT_COLOUR_MARKED, marked_text_colour_);
  properties.Read(WIDGET_PROP_BACK_COLOUR, back_colours_);
  properties.Read(WIDGET_PROP_BORDER_COLOUR, outline_colours_);
  properties.Read(WIDGET_PROP_FILL_COLOUR, interior_colours_);
  properties.Read(WIDGET_PROP_IMAGE_ID, pictures_);
  properties.Read(WIDGET_PROP_ICON_ID, icons_);

  for (const auto& [id, value] : properties) {
    if (const int32_t* number = std::get_if<int32_t>(&value)) ApplyViewProperty(id, *number);
  }
  // Ready for the classes that switch the own view's picture on.
  if (const Picture picture = pictures_[Look::kNormal]) GetView().SetImageById(*picture.source, picture.id);
}

void CWidgetBase::ApplyViewProperty(WIDGET_PROPERTY_ID id, int number) {
  CView& view = GetView();
  switch (id) {
    case WIDGET_PROP_X:
      return view.SetX(number);
    case WIDGET_PROP_Y:
      return view.SetY(number);
    case WIDGET_PROP_WIDTH:
      return view.SetWidth(number);
    case WIDGET_PROP_HEIGHT:
      return view.SetHeight(number);
    case WIDGET_PROP_MARGIN_X:
      view.SetHorizontalMargin(number);
      GetLabelView().SetHorizontalMargin(number);
      return GetLabelView().SetX(number);
    case WIDGET_PROP_MARGIN_Y:
      view.SetVerticalMargin(number);
      GetLabelView().SetVerticalMargin(number);
      return GetLabelView().SetY(number);
    case WIDGET_PROP_TEXT_COLOUR:
      return view.SetForegroundColor(number);
    case WIDGET_PROP_BACK_COLOUR:
      return view.SetBackgroundColor(number);
    case WIDGET_PROP_OPACITY:
      return view.SetAlpha(number);
    case WIDGET_PROP_AUTO_HEIGHT:
      return view.SetAutoHeight(number);
    case WIDGET_PROP_AUTO_WIDTH:
      return view.SetAutoWidth(number);
    case WIDGET_PROP_AUTO_SIZE:
      return view.SetAutoSize(number);
    case WIDGET_PROP_FOCUSABLE:
      return view.SetFocusable(number);
    case WIDGET_PROP_MARKING:
      return view.SetMarkingEnabled(number);
    case WIDGET_PROP_KEY_REDIRECT:
      return view.SetKeyRedirected(number);
    case WIDGET_PROP_SHOW_BORDER:
      return view.SetDrawBorder(number);
    case WIDGET_PROP_SHOW_FILL:
      return view.SetDrawFill(number);
    case WIDGET_PROP_SHOW_SHADOW:
      return view.SetDrawShadow(number);
    default:
      return;
  }
}

void CWidgetBase::SetValue(WidgetValue value) {
  WipeSecret();
  value_ = std::move(value);
}

void CWidgetBase::WipeSecret() {
  if (value_kind_ == VALUE_KIND_PASSWORD) value_.Wipe();
}

void CWidgetBase::SetState(WidgetState state) {
  state_ = state;
  GetView().SetVisible(state != WidgetState::kHidden);
  GetView().SetEnabled(IsActive());
}

void CWidgetBase::TakeFocus() {
  if (GetView().IsFocusable()) GetFocusChain().Add(GetView(), IsActive());
}

Look CWidgetBase::CurrentLook() const {
  if (state_ == WidgetState::kDisabled) return Look::kDisabled;
  if (hovered_) return focused_ ? Look::kHoveredFocused : Look::kHovered;
  return focused_ ? Look::kFocused : Look::kNormal;
}

void CWidgetBase::UpdateColours() {
  const Look look = CurrentLook();
  SetFrameColours(outline_colours_[look], interior_colours_[look]);
}

void CWidgetBase::ShowTextColour(CView& view, Look look) const {
  if (text_colours_[look]) view.SetForegroundColor(text_colours_[look]);
}

void CWidgetBase::ShowBackColour(CView& view, Look look) const {
  if (back_colours_[look] || look == Look::kNormal) view.SetBackgroundColor(back_colours_[look]);
}

void CWidgetBase::ApplyFont(CTextLabel& label) const {
  if (font_) label.EditStyle().font = *font_;
  if (font_size_) label.EditStyle().font_size = font_size_;
}

void CWidgetBase::OnPointerEnter(const PointerEvent&) {
  if (hovered_) return;
  hovered_ = true;
  PassUp(WIDGET_EVENT_POINTER_ENTERED);
  if (CanNotify(Gate::kUserDataAndFocusable))
    GetUiScreen().GetCursor().SetShape(CPointerCursor::Shape::kHand);
}

void CWidgetBase::OnPointerLeave(const PointerEvent&) {
  hovered_ = false;
  PassUp(WIDGET_EVENT_POINTER_LEFT);
  if (CanNotify(Gate::kUserDataAndFocusable))
    GetUiScreen().GetCursor().SetShape(CPointerCursor::Shape::kArrow);
}

void CWidgetBase::OnFocusIn() {
  focused_ = true;
  LastFocusedView() = &GetView();
  PassUp(WIDGET_EVENT_FOCUS_IN);
}

void CWidgetBase::OnFocusOut() {
  focused_ = false;
  PassUp(WIDGET_EVENT_FOCUS_OUT);
}

bool CWidgetBase::OnKey(KeyAction key) {
  for (const NavigationKey& entry : kNavigationKeys) {
    if (entry.key != key) continue;
    PassUp(entry.event);
    return true;
  }
  return false;
}

void CWidgetBase::OnEvent(WIDGET_EVENT event) {
  if (event == WIDGET_EVENT_SHOW_FOCUSED || event == WIDGET_EVENT_FOCUS_IN ||
      event == WIDGET_EVENT_FOCUS_OUT) {
    PassUp(event);
  }
}

bool CWidgetBase::CanNotify(Gate gate) const {
  const bool needs_user_data = gate == Gate::kUserData || gate == Gate::kUserDataAndFocusable;
  const bool needs_focusable = gate == Gate::kFocusable || gate == Gate::kUserDataAndFocusable;
  return callback_ && (user_data_ || !needs_user_data) && (GetView().IsFocusable() || !needs_focusable);
}

Notification CWidgetBase::Notify(Gate gate, Notification notification) {
  if (!CanNotify(gate)) return notification;
  const EventCallback callback = callback_;  // It may bind this widget anew while it runs.
  callback(user_data_, notification);
  return notification;
}

std::optional<CWidgetBase::Edge> CWidgetBase::EdgePassed(const ScrollArea& area, const Rect& child) const {
  const Rect at_rest = child.Moved(scroll_.RemainingFor(area.content));
  const Rect window = area.viewport.GetBounds();
  if (EndAlong(area.axis, at_rest) > EndAlong(area.axis, window)) return Edge::kEnd;
  if (StartAlong(area.axis, at_rest) < StartAlong(area.axis, window)) return Edge::kStart;
  return std::nullopt;
}

Point CWidgetBase::ScrolledPosition(const ScrollArea& area, const Rect& child, Edge edge) {
  const Rect window = area.viewport.GetBounds();
  const int distance = edge == Edge::kStart
                           ? StartAlong(area.axis, window) + area.margin - StartAlong(area.axis, child)
                           : EndAlong(area.axis, window) - area.margin - EndAlong(area.axis, child);
  return area.content.GetPosition() + OffsetAlong(area.axis, distance);
}

void CWidgetBase::AnimateScrollToChild(const ScrollArea& area, const Rect& child, Edge edge) {
  scroll_.Start(area.content, area.content.GetPosition(), ScrolledPosition(area, child, edge));
}

void CWidgetBase::ScrollToChild(const ScrollArea& area, const Rect& child, Edge edge) {
  StopScrolling();
  area.content.SetPosition(ScrolledPosition(area, child, edge));
}

void CWidgetBase::ScrollIntoView(const ScrollArea& area, const CView& child) {
  if (!area.content.IsAncestorOf(child)) return;
  if (const auto edge = EdgePassed(area, child.GetBounds()))
    AnimateScrollToChild(area, child.GetBounds(), *edge);
}

}  // namespace ui
