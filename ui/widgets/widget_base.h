// The base of every widget and container: state, looks, the bound value, notification and scrolling.
#pragma once

#include <optional>
#include <string>

#include "ui/widgets/events.h"
#include "ui/widgets/position_tween.h"
#include "ui/widgets/property.h"
#include "ui/widgets/value.h"
#include "ui/widgets/widget_root.h"

namespace ui {

enum class WidgetState : uint8_t { kNormal, kDisabled, kHidden };

// The classes that other containers look for among their ancestors and children.
enum class ContainerClass { kNone, kPage, kVelkSetupPage, kVerticalList, kHorizontalList, kTreeNode };

// While WIDGET_EVENT_FOCUS_IN climbs the tree, the view that it came from; afterwards the last container
// that took note of it.
WeakView& LastFocusedView();

// The widget that listens to `view`, or null. `view` may be null.
CWidgetBase* WidgetOf(const CView* view);

// Shows the picture stretched over the view. False, with nothing changed, for no picture.
bool ShowPicture(CView& view, Picture picture);

// A widget is UserData too, so that the widgets that it is made of can report to it.
class CWidgetBase : public CWidgetRoot, public UserData {
 public:
  explicit CWidgetBase(CView& parent);
  ~CWidgetBase() override;

  CWidgetBase* AsWidget() override { return this; }
  bool IsOwnedBy(ContainerClass container_class) const { return container_class_ == container_class; }

  // An override calls this first, then reads its own ids. Ids that nobody knows are passed over.
  virtual void ApplyProperties(const PropertyList& properties);
  // The parent for the widgets inside this one.
  virtual CView* GetContentView() { return nullptr; }

  UserData* GetUserData() const { return user_data_; }
  void SetUserData(UserData* user_data) { user_data_ = user_data; }
  void SetEventCallback(EventCallback callback) { callback_ = std::move(callback); }

  VALUE_KIND GetValueKind() const { return value_kind_; }
  MODEL_KIND GetModelKind() const { return model_kind_; }
  const WidgetValue& GetValue() const { return value_; }
  // Null unless the model is a StringRange, OptionList or NumberRange as asked.
  template <typename Model>
  const Model* GetModel() const {
    return std::get_if<Model>(&model_);
  }
  virtual void SetValueKind(VALUE_KIND kind) { value_kind_ = kind; }
  virtual void SetModelKind(MODEL_KIND kind) { model_kind_ = kind; }
  virtual void SetValue(WidgetValue value);
  virtual void SetModel(ValueModel model) { model_ = std::move(model); }

  WidgetState GetState() const { return state_; }
  virtual void SetState(WidgetState state);
  bool IsActive() const { return state_ == WidgetState::kNormal; }
  bool IsHovered() const { return hovered_; }
  bool IsFocused() const { return focused_; }
  // A greyed widget still works, but classes that know the flag look disabled from the next UpdateColours.
  bool IsGreyed() const { return greyed_; }
  void SetGreyed(bool greyed) { greyed_ = greyed; }

  void SetFocusable(bool focusable) { GetView().SetFocusable(focusable); }
  // Enters a focusable widget in the focus chain, enabled if it is active. The focus does not move.
  void TakeFocus();

  // Runs the widget's action.
  virtual void Activate() {}
  // Shows the colours and pictures of the current look; here, those of the frame.
  virtual void UpdateColours();

  // These take effect at the next UpdateColours.
  LookColours& TextColours() { return text_colours_; }
  LookColours& BackColours() { return back_colours_; }
  LookColours& OutlineColours() { return outline_colours_; }
  LookColours& InteriorColours() { return interior_colours_; }
  LookPictures& Pictures() { return pictures_; }
  LookPictures& Icons() { return icons_; }

  // These keep the hover and focus flags, and tell the ancestors.
  void OnPointerEnter(const PointerEvent& event) override;
  void OnPointerLeave(const PointerEvent& event) override;
  void OnFocusIn() override;
  void OnFocusOut() override;
  // Hands the keys that move the focus to the ancestors, as events.
  bool OnKey(engine::KeyAction key) override;
  // Passes on the events about the focus and drops the others.
  void OnEvent(WIDGET_EVENT event) override;

 protected:
  // What must hold, besides there being a callback, for a notification to go out.
  enum class Gate { kAlways, kUserData, kFocusable, kUserDataAndFocusable };

  // A content view that slides behind a viewport.
  struct ScrollArea {
    CView& content;
    const CView& viewport;
    Axis axis = Axis::kVertical;
    int margin = 0;  // left between a child and the edge that it is scrolled to
  };
  enum class Edge { kStart, kEnd };

  bool CanNotify(Gate gate) const;
  // Returns the notification as the callback left it.
  Notification Notify(Gate gate, Notification notification);
  void PassUp(WIDGET_EVENT event) { GetView().SendEventToListenerAncestor(event); }

  // Disabled goes first, then hovered and focused, hovered, focused.
  Look CurrentLook() const;
  // A colour of 0 leaves the one that is shown; only the normal background may be 0.
  void ShowTextColour(CView& view, Look look) const;
  void ShowBackColour(CView& view, Look look) const;
  // Gives the label the font and the font size, where the properties named them.
  void ApplyFont(CTextLabel& label) const;

  // The edge beyond which `child` lies, or will lie when the running scroll has ended.
  std::optional<Edge> EdgePassed(const ScrollArea& area, const Rect& child) const;
  // Moves the content until `child`, given by its bounds on the screen, lies at that edge.
  void AnimateScrollToChild(const ScrollArea& area, const Rect& child, Edge edge);
  void ScrollToChild(const ScrollArea& area, const Rect& child, Edge edge);
  // Slides a descendant of the content into sight, unless it is there.
  void ScrollIntoView(const ScrollArea& area, const CView& child);
  void StopScrolling() { scroll_.Stop(); }
  // Where `content` stands once the running scroll has ended.
  Point ScrolledTo(const CView& content) const {
    return content.GetPosition() + scroll_.RemainingFor(content);
  }

  ContainerClass container_class_ = ContainerClass::kNone;
  bool hovered_ = false;
  bool focused_ = false;
  WidgetValue value_;

  LookColours text_colours_{{kCharcoal}};
  LookColours back_colours_;
  LookColours outline_colours_{{kWhite, kCyan, kTransparent, kCyan}};
  LookColours interior_colours_{{kHoverWash, kHoverWash, kDisabledWash, kHoverWash}};
  Colour marked_text_colour_ = kTransparent;
  LookPictures pictures_;
  LookPictures icons_;
  std::u16string text_;
  const EFI_GUID* font_ = nullptr;
  int font_size_ = 0;

 private:
  static Point ScrolledPosition(const ScrollArea& area, const Rect& child, Edge edge);
  void ApplyViewProperty(WIDGET_PROPERTY_ID id, int number);
  void WipeSecret();

  WidgetState state_ = WidgetState::kNormal;
  bool greyed_ = false;
  UserData* user_data_ = nullptr;
  EventCallback callback_;
  VALUE_KIND value_kind_ = VALUE_KIND_NONE;
  MODEL_KIND model_kind_ = MODEL_KIND_NONE;
  ValueModel model_;
  PositionTween scroll_;
};

// The key that a navigation event stands for.
std::optional<engine::KeyAction> KeyOfEvent(WIDGET_EVENT event);

}  // namespace ui
