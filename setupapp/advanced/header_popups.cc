/*
 * Shows a drop-down list under a header button and applies the row that is chosen. ShowDropDown
 * does the common work, and a DropDown supplies the rows, the selected row and the action. The
 * language goes straight to its variable, while the lighting changes only cached bytes that wait
 * for the next save. Row numbers are the link between the functions of a list, so their order must
 * agree.
 */
#include "setupapp/advanced/header_popups.h"

#include <algorithm>

#include "engine/strings/hii_strings.h"
#include "engine/strings/languages.h"
#include "engine/variables/cache.h"
#include "setupapp/boardinfo/cached_settings.h"
#include "setupapp/nodes/node.h"
#include "setupapp/nodes/pages.h"
#include "setupapp/nodes/question_nodes.h"
#include "setupapp/nodes/refresh.h"
#include "setupapp/session/session_state.h"
#include "strings/advanced.h"
#include "uefi/platform/setup_layout.h"
#include "uefi/platform/setup_variables.h"
#include "ui/core/pointer_dispatcher.h"
#include "ui/core/screen.h"

namespace setupapp {
namespace {

using namespace ui;
using namespace ui::style;

constexpr int kLanguageListWidth = 250;
constexpr int kLightingListWidth = 160;
constexpr int kGapBelowButton = 3;

// The shared popup style marks its rows with washes that vanish on the black of the list, and its
// pointed row looks like its focused one. Here the focus is the accent and the pointer a lighter grey.
constexpr Property kDropDownStyle[] = {
    ShowFrame(),
    RowBackColour(kTransparent, kAccent, kTransparent, kRaisedGrey, kAccent),
    ListAutoSize(),
    DismissOutside(),
};

// Held in session state so that the tree outlives ShowDropDown. Both lists use the same slot, so
// opening one replaces the tree of the other.
struct HeaderPopup {
  NodeTree page;
};

struct DropDown {
  int width;
  std::vector<std::u16string> (*rows)();
  size_t (*selected)();
  void (*choose)(size_t row);
};

// The root covers the screen, so that a click beside the list only closes it.
void ShowDropDown(const DropDown& drop_down, const LayoutNode& button) {
  // Without a view the button has no bounds to place the list by.
  if (!button.view) return;
  const Rect anchor = button.view->GetBounds();
  // The handler runs after ShowDropDown has returned, so it holds its own copy of the DropDown.
  // The new value is stored first, for the form and the texts to pick up.
  const auto choose = [drop_down](const WidgetValue& row) {
    drop_down.choose(row.number());
    SyncShownForm();
    RefreshMainPageTexts();
    ShowCurrentPage();
  };

  WeakNode list;
  NodeTree& page = SessionState<HeaderPopup>().page;
  page = Node(NODE_TYPE_PAGE, {Frame(0, 0, 1024, 768)})
             .OnCancel(ShowCurrentPage)
             .Holding({Node(NODE_TYPE_LIST_BOX,
                            {Use(kPopupListStyle), Use(kDropDownStyle), Width(drop_down.width)})
                           .Options(drop_down.rows, drop_down.selected)
                           .OnChange(choose)
                           .OnCancel(ShowCurrentPage)
                           .Into(list)});
  ShowPageNode(*page, list);
  // Keeps the list within the right edge. On a screen 1024 wide, a list of 250 starts at 774 at
  // most: a button at 900 gets 774, one at 600 keeps 600. The width comes from the view, so this
  // follows ShowPageNode.
  const int rightmost = GetUiScreen().GetSize().width - list->view->GetWidth();
  list->view->SetPosition({std::min(anchor.x, rightmost), anchor.bottom() + kGapBelowButton});
  // The page was shown, and its pointed row found, while the list was still at the corner.
  GetPointerDispatcher().RefreshHover();
}

std::vector<std::u16string> LanguageNames() {
  std::vector<std::u16string> names;
  for (const engine::LANGUAGE_ENTRY& language : engine::LanguageList()) names.push_back(language.name);
  return names;
}

size_t CurrentLanguage() {
  const auto& list = engine::LanguageList();
  const auto language = std::ranges::find(list, engine::GetPlatformLanguage(), &engine::LANGUAGE_ENTRY::code);
  // A language code that is not in the list selects row 0, as does an empty list.
  return language == list.end() ? 0 : language - list.begin();
}

// Stores the row number, which is the position in LanguageList. The refresh must follow the write
// to find the new language.
void LanguageListCallback(size_t index) {
  engine::WriteVariableNumber(engine::kLanguageVariable, 0, sizeof(uint16_t), index);
  engine::GetPlatformLanguage(/*refresh=*/true);
}

// The values are the row numbers of LightingNames, and off and on are also the values of the first
// LED byte.
enum LightingRow : uint8_t { kLightingOff, kLightingOn, kStealthMode };

// The engine's own copies, which the next save stores.
struct Lighting {
  std::span<uint8_t> setup;
  std::span<uint8_t> led_data;
};

std::optional<Lighting> FindLighting() {
  const Lighting lighting = {CachedSetupBytes(), FindCachedBytes(kLedDataName, kSetupGuid)};
  // When either copy is too short, the list has no rows and a choice changes nothing.
  if (lighting.setup.size() <= setup_field::kLightingWhenOff || lighting.led_data.size() < kLedDataSize) {
    return std::nullopt;
  }
  return lighting;
}

std::vector<std::u16string> LightingNames() {
  if (!FindLighting()) return {};
  return {engine::OwnString(STR_LIGHTING_OFF), engine::OwnString(STR_LIGHTING_ON),
          engine::OwnString(STR_LIGHTING_STEALTH)};
}

size_t CurrentLighting() {
  const auto lighting = FindLighting();
  if (!lighting) return kLightingOff;
  // The setup bytes tell stealth from off. With the LED byte 0, both setup bytes 0 give row 2, and
  // either one set gives row 0. An LED byte of 1 gives row 1.
  const bool all_dark = !lighting->led_data[0] && !lighting->setup[setup_field::kLightingWhenOn] &&
                        !lighting->setup[setup_field::kLightingWhenOff];
  return all_dark ? uint8_t{kStealthMode} : lighting->led_data[0];
}

void LightingListCallback(size_t row) {
  const auto lighting = FindLighting();
  if (!lighting) return;
  // Off writes 1, 1 to the setup bytes and 0, 0 to the LED bytes; on writes 1 to all four, and
  // stealth writes 0 to all four.
  lighting->setup[setup_field::kLightingWhenOn] = row != kStealthMode;
  lighting->setup[setup_field::kLightingWhenOff] = row != kStealthMode;
  lighting->led_data[0] = lighting->led_data[1] = row == kLightingOn;
}

}  // namespace

void ShowLanguagePopup(const LayoutNode& button) {
  ShowDropDown({kLanguageListWidth, LanguageNames, CurrentLanguage, LanguageListCallback}, button);
}

void ShowLightingPopup(const LayoutNode& button) {
  ShowDropDown({kLightingListWidth, LightingNames, CurrentLighting, LightingListCallback}, button);
}

// The empty list is tested first, because CurrentLanguage would return 0 for it and there is no
// entry 0.
std::u16string CurrentLanguageName() {
  return engine::LanguageList().empty() ? u"" : engine::LanguageList()[CurrentLanguage()].name;
}

}  // namespace setupapp
