#include "engine/textscreen/post_menu.h"

#include "tests/support/text_screen_test.h"

namespace engine {
namespace {

enum : EFI_STRING_ID { kSeparator = 0, kLeftOut, kTitle, kLegend, kDisk, kNetwork, kShell };

class PostMenuTest : public TextScreenTest {
 protected:
  void OpenMenu(std::vector<POST_MENU_ITEM> menu, uint16_t first = 0) {
    items = std::move(menu);
    selection = first;
    status = EFI_NOT_READY;
    Open([this] { status = RunPostMenu(strings, kTitle, kLegend, items.data(), items.size(), &selection); });
  }

  EFI_HII_HANDLE strings = firmware.hii.AddStrings({{kTitle, u"Boot"},
                                                    {kLegend, u"Enter\r\nEsc"},
                                                    {kDisk, u"Disk"},
                                                    {kNetwork, u"Network"},
                                                    {kShell, u"Shell"}});
  const POST_MENU_ITEM greyed = {.text = kNetwork, .type = POST_MENU_ITEM::kGreyed};
  std::vector<POST_MENU_ITEM> items;
  uint16_t selection = 0;
  EFI_STATUS status = EFI_NOT_READY;
};

TEST_F(PostMenuTest, SkipsSeparatorsAndGreyedItems) {
  OpenMenu({{kDisk}, {kSeparator}, greyed, {kShell}});
  const std::u16string picture[] = {
      u"┌─────────────┐", u"│     Boot    │", u"│─────────────│", u"│ Disk        │",
      u"├─────────────┤", u"│ Network     │", u"│ Shell       │", u"│─────────────│",
      u"│    Enter    │", u"│     Esc     │", u"└─────────────┘",
  };
  for (size_t row = 0; row < std::size(picture); ++row)
    EXPECT_EQ(TextAt(42, 10 + row), picture[row]) << ConsoleText();
  EXPECT_EQ(AttributeAt(44, 13), 0x0F);
  EXPECT_EQ(AttributeAt(44, 15), 0x17);

  for (const auto& [key, expected] :
       {std::pair{Key::Down, 3}, {Key::Down, 0}, {Key::Up, 3}, {Key::Up, 0}, {Key::Down, 3}}) {
    Press(key);
    EXPECT_EQ(selection, expected);
  }
  Press(Key::Enter);
  EXPECT_EQ(status, EFI_SUCCESS);
  EXPECT_EQ(selection, 3);
  EXPECT_TRUE(IsBlank());
}

TEST_F(PostMenuTest, StartsOnTheFirstNormalItemWhenTheGivenOneWillNotDo) {
  for (const uint16_t first : {2, 4, 500}) {
    OpenMenu({{kLeftOut}, {kSeparator}, {kDisk}, greyed, {kDisk}}, first);
    EXPECT_EQ(selection, 2) << first;
    Press(Key::Down);
    EXPECT_EQ(selection, 4) << "the caller's index, although two items have one text";
    Press(Key::Esc);
    EXPECT_EQ(status, EFI_ABORTED);
  }
}

TEST_F(PostMenuTest, AMenuWithNothingToSelectIsRefused) {
  for (const auto& menu : {std::vector{greyed, {kSeparator}}, {{kLeftOut}}}) {
    OpenMenu(menu);
    EXPECT_EQ(status, EFI_UNSUPPORTED);
  }
  EXPECT_EQ(RunPostMenu(strings, 0, 0, nullptr, 0, &selection), EFI_INVALID_PARAMETER);
}

TEST_F(PostMenuTest, HotKeysChooseAndExitKeysAbort) {
  const std::vector<POST_MENU_ITEM> menu = {
      {.hot_key = {SCAN_F10}, .type = POST_MENU_ITEM::kHiddenExitKey}, {kDisk}, {kShell, {0, u's'}}};
  OpenMenu(menu);
  Type(u"xs");
  EXPECT_EQ(status, EFI_SUCCESS);
  EXPECT_EQ(selection, 2);
  OpenMenu(menu);
  Press(Key::F10);
  EXPECT_EQ(status, EFI_ABORTED);
}

void EFIAPI GreyOut(void* items, void*, uint16_t* index, void*) {
  (*static_cast<std::vector<POST_MENU_ITEM>*>(items))[*index].type = POST_MENU_ITEM::kGreyed;
}

TEST_F(PostMenuTest, ACallbackKeepsTheMenuOpenAndMayChangeIt) {
  const POST_MENU_ITEM once = {.text = kDisk, .callback = GreyOut, .user_data = &items};
  OpenMenu({once, once});
  Press(Key::Enter);
  EXPECT_TRUE(Running());
  EXPECT_EQ(selection, 1);
  Press(Key::Enter);
  EXPECT_EQ(status, EFI_UNSUPPORTED);
}

// A driver's item callback may open a menu of its own.
EFI_HII_HANDLE nested_strings = nullptr;
EFI_STATUS nested_status = EFI_NOT_READY;

void EFIAPI OpenInnerMenu(void*, void*, uint16_t*, void*) {
  POST_MENU_ITEM inner[] = {{kShell}, {kNetwork}};
  uint16_t selection = 0;
  nested_status = RunPostMenu(nested_strings, 0, 0, inner, std::size(inner), &selection);
}

TEST_F(PostMenuTest, AMenuOpenedFromACallbackPutsTheOuterOneBack) {
  nested_strings = strings;
  OpenMenu({{.text = kDisk, .callback = OpenInnerMenu}, {kNetwork}});
  Press(Key::Enter);
  EXPECT_TRUE(Shows(u"Shell")) << ConsoleText();
  Press(Key::Esc);
  EXPECT_EQ(nested_status, EFI_ABORTED);
  EXPECT_TRUE(Shows(u"Disk") && !Shows(u"Shell")) << ConsoleText();
  Press(Key::Down);
  Press(Key::Enter);
  EXPECT_EQ(status, EFI_SUCCESS);
  EXPECT_EQ(selection, 1);
  EXPECT_TRUE(IsBlank()) << ConsoleText();
}

TEST_F(PostMenuTest, ALongMenuScrolls) {
  std::vector<POST_MENU_ITEM> menu(30, {kDisk});
  menu.back().text = kShell;
  OpenMenu(menu);
  EXPECT_TRUE(Shows(u"▲│") && Shows(u"▼│") && !Shows(u"Shell")) << ConsoleText();
  EXPECT_EQ(TextAt(56, 7), u"█│");
  Press(Key::Up);
  EXPECT_EQ(TextAt(42, 24), u"│ Shell       ▼│");
  EXPECT_EQ(TextAt(56, 7), u"░│");
  Press(Key::Down);
  EXPECT_FALSE(Shows(u"Shell"));
}

}  // namespace
}  // namespace engine
