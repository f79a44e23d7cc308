/*
 * Runs POST menus from lists of items and checks the picture, the moving selection, the hot keys
 * and the callbacks. The menu runs inside Open and works on the fixture's items, selection and
 * status, so tests and callbacks can see or change them while it is open. Choosing an item without
 * a callback ends the menu; one with a callback runs it and keeps the menu open unless the
 * callback sets the done flag. The last part reads the list and the key through raw offsets and
 * function tables, as a separately built driver would.
 */
#include "engine/textscreen/post_menu.h"

#include <cstring>

#include "tests/support/peer_reading.h"
#include "tests/support/text_screen_test.h"

namespace engine {
namespace {

// Text id 0 makes a separator. Id 1 has no string in the table below, so an item that uses it is
// left out of the menu.
enum : EFI_STRING_ID { kSeparator = 0, kLeftOut, kTitle, kLegend, kDisk, kNetwork, kShell };

class PostMenuTest : public TextScreenTest {
 protected:
  void OpenMenu(std::vector<POST_MENU_ITEM> menu, uint16_t first = 0) {
    // The menu gets a pointer to this vector's data, so the vector must not grow or move while the
    // menu is open.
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
  // The caller's indexes are 0 for Disk, 1 for the separator, 2 for the greyed Network and 3 for
  // Shell, so the selection can rest on 0 or 3.
  OpenMenu({{kDisk}, {kSeparator}, greyed, {kShell}});
  const std::u16string picture[] = {
      u"┌─────────────┐", u"│     Boot    │", u"│─────────────│", u"│ Disk        │",
      u"├─────────────┤", u"│ Network     │", u"│ Shell       │", u"│─────────────│",
      u"│    Enter    │", u"│     Esc     │", u"└─────────────┘",
  };
  for (size_t row = 0; row < std::size(picture); ++row)
    EXPECT_EQ(TextAt(42, 10 + row), picture[row]) << ConsoleText();
  EXPECT_EQ(AttributeAt(44, 13), 0x0F);
  // A greyed item keeps its row and is set apart by its colour.
  EXPECT_EQ(AttributeAt(44, 15), 0x17);

  // Down goes from 0 over the two unselectable rows to 3 and then wraps to 0; Up wraps the other
  // way. The caller's selection follows with every key, before Enter is pressed.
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
  // In the list the left-out item comes last, so position 2 there is the greyed item and 4 the
  // left-out one, while 500 is past the end. All three fall back to the caller's item 2.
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
  // The first menu has a greyed item and a separator, the second just an item that is left out.
  // Neither offers a row to rest on, so the menu returns at once.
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
  // No item has the key x, so it is ignored, while s chooses Shell without Enter.
  Type(u"xs");
  EXPECT_EQ(status, EFI_SUCCESS);
  EXPECT_EQ(selection, 2);
  OpenMenu(menu);
  Press(Key::F10);
  // The exit key's item is not shown, yet its key ends the menu with the same status as Esc.
  EXPECT_EQ(status, EFI_ABORTED);
}

// The first argument is the item's user data, here the fixture's vector, and index says which item
// was chosen.
void EFIAPI GreyOut(void* items, void*, uint16_t* index, void*) {
  (*static_cast<std::vector<POST_MENU_ITEM>*>(items))[*index].type = POST_MENU_ITEM::kGreyed;
}

TEST_F(PostMenuTest, ACallbackKeepsTheMenuOpenAndMayChangeIt) {
  // The address of the vector is stored before OpenMenu fills it. That works because the member
  // itself stays in place and is read when the callback runs.
  const POST_MENU_ITEM once = {.text = kDisk, .callback = GreyOut, .user_data = &items};
  OpenMenu({once, once});
  Press(Key::Enter);
  EXPECT_TRUE(Running());
  // The callback greyed item 0, so the selection moved on to the next item that can be chosen.
  EXPECT_EQ(selection, 1);
  Press(Key::Enter);
  // The second callback greys the last item as well. With nothing left to select, the menu ends
  // with the status of one that had nothing from the start.
  EXPECT_EQ(status, EFI_UNSUPPORTED);
}

// A driver's item callback may open a menu of its own.
EFI_HII_HANDLE nested_strings = nullptr;
// Globals, because a callback is a plain function pointer and this one gets no user data.
EFI_STATUS nested_status = EFI_NOT_READY;

void EFIAPI OpenInnerMenu(void*, void*, uint16_t*, void*) {
  POST_MENU_ITEM inner[] = {{kShell}, {kNetwork}};
  uint16_t selection = 0;
  // Title and legend ids of 0 leave both out. The inner menu has its own items and selection, so
  // the outer one's stay as they are.
  nested_status = RunPostMenu(nested_strings, 0, 0, inner, std::size(inner), &selection);
}

TEST_F(PostMenuTest, AMenuOpenedFromACallbackPutsTheOuterOneBack) {
  nested_strings = strings;
  OpenMenu({{.text = kDisk, .callback = OpenInnerMenu}, {kNetwork}});
  Press(Key::Enter);
  EXPECT_TRUE(Shows(u"Shell")) << ConsoleText();
  // Esc ends the inner menu alone; the outer one is drawn again and goes on taking keys.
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
  // Thirty items are more than the screen can show. The last has a different text, which reveals
  // whether the end of the list is in view.
  std::vector<POST_MENU_ITEM> menu(30, {kDisk});
  menu.back().text = kShell;
  OpenMenu(menu);
  EXPECT_TRUE(Shows(u"▲│") && Shows(u"▼│") && !Shows(u"Shell")) << ConsoleText();
  EXPECT_EQ(TextAt(56, 7), u"█│");
  // Up wraps from the first item to the last, which scrolls the list to its end and moves the
  // bar's thumb away from the top.
  Press(Key::Up);
  EXPECT_EQ(TextAt(42, 24), u"│ Shell       ▼│");
  EXPECT_EQ(TextAt(56, 7), u"░│");
  Press(Key::Down);
  EXPECT_FALSE(Shows(u"Shell"));
}

// What a driver written in C finds at the published offsets of the records that its callback is handed.
struct PeerView {
  // The starting values differ from the expected ones, so a callback that did not run, or stopped
  // early, shows up in the checks.
  uint16_t kind = 0, character = 0, highlighted = 0, item_count = 0, hidden_count = 0, item_text = 0;
  std::u16string title;
  EFI_STATUS drawn = EFI_NOT_STARTED, cleared = EFI_NOT_STARTED, made = EFI_NOT_STARTED;
  uint16_t kind_after_clear = 0xFFFF;
};

// A slot of the table whose address the object begins with.
template <typename... Arguments>
auto SlotOf(const void* object, size_t slot) {
  // The object's first bytes hold the address of its table, and the entry at slot times the
  // pointer size is the function. The object has to be passed again as the first argument, as C
  // has no implicit one.
  return ReadAt<EFI_STATUS(EFIAPI*)(void*, Arguments...)>(ReadAt<const void*>(object, 0),
                                                          slot * sizeof(void*));
}

void EFIAPI ReadAsACDriverWould(void* user_data, void* list, uint16_t* index, void* action) {
  PeerView& seen = *static_cast<PeerView*>(user_data);
  seen.kind = ReadAt<uint16_t>(action, 8);
  // The key data starts at 10 with a 2-byte scan code, so the character follows at 12.
  seen.character = ReadAt<uint16_t>(action, 10 + 2);
  seen.highlighted = ReadAt<uint16_t>(list, 168);
  seen.item_count = ReadAt<uint16_t>(list, 174);
  seen.hidden_count = ReadAt<uint16_t>(list, 196);
  // The pointer at 184 leads to the items. Each takes 40 bytes and begins with its text id.
  seen.item_text = ReadAt<uint16_t>(ReadAt<const uint8_t*>(list, 184), *index * 40);
  seen.title = ReadAt<const char16_t*>(list, 112);

  seen.drawn = SlotOf(list, 3)(list);
  seen.cleared = SlotOf(action, 3)(action);
  // Read a second time to show that clearing changed the action itself: the kind goes from 1 to 0.
  seen.kind_after_clear = ReadAt<uint16_t>(action, 8);
  // A source of its own, made and destroyed through the table of the one that it was handed.
  void* own = nullptr;
  // Slot 0 takes no object, just the place for the new one, so it is called directly and not
  // through SlotOf.
  seen.made = ReadAt<EFI_STATUS(EFIAPI*)(void**)>(ReadAt<const void*>(action, 0), 0)(&own);
  // Slot 1 destroys the object. It is skipped if none was made, since the table's address would
  // then be read from null.
  if (own) SlotOf<uint8_t>(own, 1)(own, 1);

  const uint16_t done = 1;
  // Sets the 2-byte done flag at offset 194. Copying bytes needs neither the list's C++ type nor
  // an aligned pointer.
  std::memcpy(static_cast<uint8_t*>(list) + 194, &done, sizeof(done));
}

TEST_F(PostMenuTest, CallbacksAreHandedTheListAndTheKeyInTheirPublishedLayouts) {
  PeerView seen;
  OpenMenu({{kDisk},
            {kLeftOut},
            {.text = kShell, .hot_key = {0, u's'}, .callback = ReadAsACDriverWould, .user_data = &seen}});
  Type(u"s");
  EXPECT_EQ(seen.kind, 1);
  EXPECT_EQ(seen.character, u's');
  EXPECT_EQ(seen.highlighted, 1);  // in the list, where the left-out item comes last
  EXPECT_EQ(seen.item_count, 3);
  EXPECT_EQ(seen.hidden_count, 1);
  EXPECT_EQ(seen.item_text, kShell);
  EXPECT_EQ(seen.title, u"Boot");
  EXPECT_EQ(seen.drawn, EFI_SUCCESS);
  EXPECT_EQ(seen.cleared, EFI_SUCCESS);
  EXPECT_EQ(seen.kind_after_clear, 0);
  EXPECT_EQ(seen.made, EFI_SUCCESS);
  // The callback set the list's done flag.
  EXPECT_EQ(status, EFI_SUCCESS);
  // The result is the caller's index, which counts the left-out item, although the same item was
  // highlighted at position 1 in the list.
  EXPECT_EQ(selection, 2);
}

}  // namespace
}  // namespace engine
