#include "setupapp/advanced/bars.h"

#include "engine/strings/hii_strings.h"
#include "pictures/frame.h"
#include "setupapp/advanced/header_popups.h"
#include "setupapp/dialogs/date_time_popup.h"
#include "setupapp/nodes/pages.h"
#include "setupapp/nodes/refresh.h"
#include "strings/advanced.h"
#include "strings/engine.h"
#include "ui/core/screen.h"

namespace setupapp {
namespace {

using namespace ui;
using namespace ui::style;

// Above the ids that the pages give their own nodes.
enum SharedNodeId : uint32_t { kLightingButtonId = 0x10000, kFaqOverlayId };

constexpr Size kHintSize = {115, 25};
constexpr Size kLightingHintSize = {295, 25};
constexpr int kHintBelowPointer = 32;
constexpr int kHintMargin = 10;
constexpr int kHintBelowButton = 3;

constexpr Property kBarButtonStyle[] = {TextColour(kLightGrey, kWhite, kDisabledGrey, kWhite, kWhite),
                                        BackColour(kClear, kDeepAccent, kClear, kRaisedGrey, kDeepAccent)};

void ShowHintAtPointer(EFI_STRING_ID hint) {
  const CUiScreen& screen = GetUiScreen();
  Point at = screen.GetCursor().GetView().GetPosition() + Point{0, kHintBelowPointer};
  at.x = std::min(at.x, screen.GetSize().width - kHintSize.width - kHintMargin);
  ShowToolTip(engine::OwnString(hint), Rect::At(at, kHintSize));
}

// It is too wide for the room to the right of the button.
void ShowLightingHint(LayoutNode& button, bool entered) {
  if (!entered || !button.view) return HideToolTip();
  const Rect bounds = button.view->GetBounds();
  const Point at = {std::max(bounds.x - kLightingHintSize.width, 0), bounds.bottom() + kHintBelowButton};
  ShowToolTip(engine::OwnString(STR_LIGHTING_HINT), Rect::At(at, kLightingHintSize));
}

void ShowFaqOverlay(LayoutNode& button, bool shown) {
  if (LayoutNode* overlay = FindNodeById(button.Root(), kFaqOverlayId)) {
    SetNodeState(*overlay, shown ? WidgetState::kNormal : WidgetState::kHidden);
  }
}

Node BottomItem(NodeText caption) {
  return Item(std::move(caption), {Use(kBarButtonStyle), Sized(150, 26), FontSize(14), CentredText()});
}

// clang-format off
Node BarWithTitle(NodeText page_name, int title_y) {
  const auto title = [page_name] { return engine::OwnString(STR_UTILITY_NAME) + u" \u2013 " + page_name(); };
  return Node(NODE_TYPE_PAGE, {Frame(0, 0, 1024, 75), BackColour(kPanelGrey)}).Holding({
      Panel({Frame(16, title_y + 2, 96, 24), Image(pictures::kLogo)}),
      Label(title, {Frame(208, title_y, 800, 28), FontSize(18), TextVAlign(Align::kCentre)}),
      Panel({Frame(0, 73, 1024, 2), BackColour(kAccent)}),
  });
}

}  // namespace

Node TitleBar(NodeText page_name) { return BarWithTitle(std::move(page_name), 23); }

Node HeaderBar(NodeText page_name, std::initializer_list<Node> tool_buttons) {
  return BarWithTitle(std::move(page_name), 6).Holding({
      Node(NODE_TYPE_CLOCK, {Frame(12, 34, 170, 36), TextColour(kWhite, kAccent, kWhite, kAccent, kAccent)})
          .OnActivate(OpenDateTimePopup),
      Node(NODE_TYPE_HORIZONTAL_LIST, {Frame(206, 42, 816, 24), ListSpacing(0, 2 * kGrid), NoWrap()})
          .Holding(tool_buttons),
  });
}

Node BottomBar(std::initializer_list<Node> buttons) {
  return Node(NODE_TYPE_PAGE, {Frame(0, 708, 1024, 60)}).Holding({
      Node(NODE_TYPE_PLACEMENT, {Frame(0, 0, 1024, 29), Placement(PlacementMode::kFromBottomRight)})
          .Holding(buttons),
      Panel({Frame(0, -4, 1024, 2), BackColour(kRaisedGrey)}),
      Label(STR_VERSION_LINE, {Frame(0, 30, 1024, 26), FontSize(14), CentredText(), TextColour(kDisabledGrey)}),
  });
}

Node FaqOverlay() {
  return Node(NODE_TYPE_PAGE, {Frame(702, 620, 312, 80), BackColour(kRaisedGrey)})
      .Id(kFaqOverlayId).ShownIf([] { return false; }).Holding({
          Panel({Frame(0, 78, 312, 2), BackColour(kAccent)}),
          Panel({Frame(16, 24, 32, 32), Image(pictures::kFaqMark)}),
          Label(STR_FAQ_TEXT, {Frame(64, 0, 232, 80), FontSize(14), TextVAlign(Align::kCentre)}),
      });
}
// clang-format on

std::function<void(LayoutNode&, bool)> HintAtPointer(EFI_STRING_ID hint) {
  return [hint](LayoutNode&, bool entered) { entered ? ShowHintAtPointer(hint) : HideToolTip(); };
}

Node ToolButton(NodeText caption, Picture icon, EFI_STRING_ID hint) {
  Node button =
      Item(std::move(caption), {Use(kBarButtonStyle), Height(24), FontSize(13), Icon(icon),
                                IconMode(ICON_MODE_LEFT), IconSize(16), BodyAutoSize(), ItemWidth(320)});
  if (!hint) return button;
  return std::move(button).OnHover(HintAtPointer(hint));
}

Node LanguageButton() {
  return ToolButton(CurrentLanguageName, pictures::kLanguageTool, STR_LANGUAGE_HINT)
      .OnActivate(ShowLanguagePopup);
}

Node LightingButton() {
  return ToolButton(STR_LIGHTING_BUTTON, pictures::kLightingTool)
      .Id(kLightingButtonId)
      .OnHover(ShowLightingHint)
      .OnActivate(ShowLightingPopup);
}

LayoutNode* FindLightingButton(const LayoutNode& page) { return FindNodeById(page, kLightingButtonId); }

Node BottomButton(NodeText caption, Action action) {
  return BottomItem(std::move(caption)).OnActivate(std::move(action));
}

Node FaqButton() {
  return BottomItem(STR_FAQ_BUTTON).OnHover(ShowFaqOverlay).OnActivate([](LayoutNode& button) {
    ShowFaqOverlay(button, true);
  });
}

}  // namespace setupapp
