/*
 * Plays a person at the graphical setup: it finds rows by their prompt among the children of the
 * form on show, moves the focus there with the arrow keys, and reads values back from the row's
 * widget. A row can therefore be used only while its form is open. Verbs that press or click let
 * the screen come to rest, so that the next lookup meets the new page. The Setup bytes bypass the
 * screen and come straight from the variable store or the engine's cache.
 */
#include "tests/support/setup_fixture.h"

#include <algorithm>

#include "engine/browser/setup_entry.h"
#include "engine/strings/format.h"
#include "engine/strings/languages.h"
#include "engine/upcalls.h"
#include "engine/variables/cache.h"
#include "post/boot/option_list.h"
#include "setupapp/advanced/navigation.h"
#include "setupapp/nodes/question_nodes.h"
#include "setupapp/nodes/question_values.h"
#include "setupapp/nodes/refresh.h"
#include "tests/fake_firmware/failure.h"
#include "uefi/platform/setup_layout.h"
#include "uefi/platform/setup_variables.h"

namespace {

using setupapp::LayoutNode;

constexpr auto kLongestAnimation = 500ms;

// Spaces go from both ends but stay inside: "  Boot Menu " gives "Boot Menu". A text of spaces
// alone gives an empty string.
std::string Plain(std::u16string_view text) {
  const std::string plain = fake::ToUtf8(engine::StripEscapeSequences(text));
  const size_t start = plain.find_first_not_of(' ');
  return start == plain.npos ? "" : plain.substr(start, plain.find_last_not_of(' ') + 1 - start);
}

// The row of the open form that is not hidden and has that prompt.
LayoutNode* FindRow(std::string_view prompt) {
  const LayoutNode* body = setupapp::FindShownFormNode();
  if (!body) return nullptr;
  for (const auto& row : body->children) {
    if (row->item.control && row->view && row->view->IsVisible() &&
        Plain(setupapp::GetPromptText(*row->item.control)) == prompt)
      return row.get();
  }
  return nullptr;
}

ui::CWidgetBase* ValueWidget(LayoutNode& row) {
  ui::CWidgetBase* widget = nullptr;
  // The walk does not stop at a match, so the last node with an on_change handler gives the
  // widget. Without one the result stays null.
  setupapp::ForEachNode(row, [&widget](LayoutNode& node) {
    if (node.item.on_change) widget = node.widget();
  });
  return widget;
}

// Of the row with the focus among those of the open form; -1 when the focus is elsewhere.
ptrdiff_t PositionOf(const LayoutNode* node) {
  // The focus can sit deep inside a row; the climb ends at the ancestor directly under the body,
  // which is the row.
  const LayoutNode* body = setupapp::FindShownFormNode();
  while (node && node->parent != body) node = node->parent;
  return node ? std::ranges::find(body->children, node, &setupapp::NodeTree::get) - body->children.begin()
              : -1;
}

}  // namespace

void SetupTest::EnterSetup() {
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);
  Start([] {
    engine::InitLanguageList();
    post::ScanLoadOptions();
    engine::StopPostHotKeyTimer();  // It would take some of the keys.
    engine::EnterSetup();
  });
  FinishAnimations();
}

void SetupTest::EnterAdvancedSetup() {
  StoreSetup(setup_field::kStartInKyMode, 0);
  EnterSetup();
}

void SetupTest::InSetup(std::function<void()> action) {
  action_timer_ = ui::GetRepeatTimer().AddCallback(ui::GetUiScreen().GetRootView(), 1, [this, action] {
    // The timer repeats, so its handle goes first. An action that stays in a dialog's own loop
    // would otherwise be started again at the next tick.
    action_timer_.reset();
    action();
  });
  Wait(std::chrono::milliseconds(ui::CRepeatTimer::kTickMilliseconds));
  Settle();
}

void SetupTest::FinishAnimations() {
  Wait(kLongestAnimation);
  Settle();
}

void SetupTest::WaitForText(std::string_view text) {
  // After the last of the thirty waits the assertion looks once more, so a text that comes in the
  // final second still passes.
  for (int second = 0; second < 30 && !FindText(text); ++second) Wait(1s);
  ASSERT_TRUE(FindText(text)) << text << " is not among:\n" << ScreenText();
}

void SetupTest::OpenTab(std::string_view tab) {
  // A title or a row may say the same, but the tabs are above them.
  std::optional<VisibleText> highest;
  for (const VisibleText& text : VisibleTexts()) {
    if (text.text == tab && (!highest || text.area.y < highest->area.y)) highest = text;
  }
  ASSERT_TRUE(highest) << "There is no tab \"" << tab << "\" among:\n" << ScreenText();
  Click(highest->area.centre());
  FinishAnimations();
}

void SetupTest::FocusRow(std::string_view prompt) {
  ASSERT_TRUE(FindRow(prompt)) << "There is no row \"" << prompt << "\" among:\n" << ScreenText();
  const ptrdiff_t target = PositionOf(FindRow(prompt));
  for (size_t presses = 0; presses <= setupapp::FindShownFormNode()->children.size(); ++presses) {
    const ptrdiff_t position = PositionOf(setupapp::FocusedNode());
    if (position == target) return FinishAnimations();
    // A focus outside the form has position -1, which is less than any target, so Down is the key
    // that brings it in.
    Press(position < target ? Key::Down : Key::Up);
  }
  FAIL() << "The arrow keys do not reach \"" << prompt << "\"";
}

void SetupTest::Open(std::string_view prompt) {
  // Without this check a failed FocusRow would only end itself, and Enter would go to whatever row
  // has the focus.
  ASSERT_NO_FATAL_FAILURE(FocusRow(prompt));
  Press(Key::Enter);
  FinishAnimations();
}

void SetupTest::Choose(std::string_view prompt, std::string_view option) {
  ASSERT_NO_FATAL_FAILURE(FocusRow(prompt));
  const engine::CONTROL_RECORD& control = *FindRow(prompt)->item.control;
  const auto options = setupapp::CollectControlOptions(control);
  const ptrdiff_t wanted = std::ranges::find(options, option, Plain) - options.begin();
  ASSERT_LT(wanted, std::ssize(options)) << "\"" << prompt << "\" has no option \"" << option << "\"";
  // The question's value counts as an index into the options. With value 1 and the wanted option
  // at 3, steps is 2: Enter opens the list, Down goes twice, and Enter picks.
  const auto steps = static_cast<int>(wanted - setupapp::ReadQuestionValue(control).number());
  // Enter on a check box that already has the wanted state would flip it.
  if (steps == 0) return;

  if (control.type == engine::ControlType::kOneOf) {
    Press(Key::Enter);
    Press(steps > 0 ? Key::Down : Key::Up, std::abs(steps));
  }
  Press(Key::Enter);
  Settle();
}

void SetupTest::Choose(std::string_view tab, std::string_view prompt, std::string_view option) {
  ASSERT_NO_FATAL_FAILURE(OpenTab(tab));
  Choose(prompt, option);
}

void SetupTest::Fill(std::string_view prompt, std::u16string_view text) {
  ASSERT_NO_FATAL_FAILURE(FocusRow(prompt));
  // One backspace for each UTF-8 byte shown: "100" takes three, and a text beyond ASCII gets more
  // presses than it has characters.
  Press(Key(u'\b'), static_cast<int>(ValueOf(prompt).size()));
  Type(text);
  Press(Key::Enter);
  Settle();
}

std::string SetupTest::ValueOf(std::string_view prompt) {
  Settle();
  LayoutNode* row = FindRow(prompt);
  const ui::CWidgetBase* widget = row ? ValueWidget(*row) : nullptr;
  if (!widget) return "(no value)";
  const ui::WidgetValue& value = widget->GetValue();
  if (const auto* list = widget->GetModel<ui::OptionList>()) return Plain(list->options.at(value.number()));
  if (widget->GetValueKind() == ui::VALUE_KIND_BOOLEAN) return value.number() ? "Enabled" : "Disabled";
  const auto* range = widget->GetModel<ui::NumberRange>();
  return Plain(ui::ValueToText(value, widget->GetValueKind(), range ? range->base : ui::DisplayBase::kDecimal)
                   .value_or(u""));
}

std::string SetupTest::FocusedText() {
  const LayoutNode* node = setupapp::FocusedNode();
  if (!node) return "(no focus)";
  return Plain(node->item.control ? setupapp::GetPromptText(*node->item.control)
                                  : node->widget()->GetValue().text());
}

uint8_t SetupTest::StoredSetup(size_t offset) {
  const auto* setup = firmware.variables.Find(kSetupName, kSetupGuid);
  if (!setup) fake::Abort("there is no Setup variable");
  return setup->data.at(offset);
}

uint8_t SetupTest::CachedSetup(size_t offset) {
  return engine::CopyCachedVariable(engine::kSetupVariable).at(offset);
}

void SetupTest::StoreSetup(size_t offset, uint8_t value) {
  InstallBoard();  // It stores the defaults.
  const auto* setup = firmware.variables.Find(kSetupName, kSetupGuid);
  // A copy in which one byte changes, so the other defaults survive; without a stored variable it
  // starts as kSetupSize zeros.
  ByteVector bytes = setup ? setup->data : ByteVector(kSetupSize);
  bytes.at(offset) = value;
  firmware.variables.Set(kSetupName, kSetupGuid, std::move(bytes));
}
