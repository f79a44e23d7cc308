/*
 * Shows the start screen's tiles in a stored order and lets the user drag them into another. The
 * order is read from its variable when the session's state is made. From then on that state
 * counts: the list's change handler fills it, and both ways of saving turn it back into bytes. A
 * drag alone stores nothing. The page is built on the first entry and shown again on later ones.
 */
#include "setupapp/dialogs/start_screen.h"

#include <algorithm>
#include <array>

#include "pictures/start_screen.h"
#include "post/boot/launch.h"
#include "setupapp/dialogs/boot_pages.h"
#include "setupapp/nodes/node.h"
#include "setupapp/nodes/pages.h"
#include "setupapp/session/launch_screen.h"
#include "setupapp/session/session_state.h"
#include "setupapp/session/setup_start.h"
#include "strings/dialogs.h"
#include "uefi/platform/setup_variables.h"
#include "uefi/variables.h"
#include "ui/core/application.h"
#include "ui/theme.h"

namespace setupapp {
namespace {

using namespace ui;
using namespace ui::style;
using namespace pictures;

constexpr char16_t kLayoutName[] = u"FPLayoutOrder";
constexpr EFI_GUID kLayoutGuid = "4DB88A62-6721-47A0-9082-280B00323594"_guid;

void EnterSetupTile() { StartSetupUi(); }
void ContinueBootTile() { GetUiApplication().ExitMainLoop(); }

void LaunchShell() {
  // The shell in the firmware volume comes first; shell.efi is tried by its path only when that
  // launch returns an error.
  RunOutsideSetup([] {
    if (EFI_ERROR(post::LaunchFvFile(kShellFileGuid))) post::LaunchFilePath(u"shell.efi");
  });
  ShowCurrentPage();
}

struct Tile {
  EFI_STRING_ID caption;
  void (*open)();
  Picture normal, hovered, focused;
};

constexpr Tile kTiles[] = {
    {STR_TILE_SETUP, EnterSetupTile, kSetupTile, kSetupTileHovered, kSetupTileFocused},
    {STR_TILE_CONTINUE, ContinueBootTile, kContinueTile, kContinueTileHovered, kContinueTileFocused},
    {STR_TILE_SHELL, LaunchShell, kShellTile, kShellTileHovered, kShellTileFocused},
    {STR_BOOT_ORDER, ShowBootOrderPage, kOrderTile, kOrderTileHovered, kOrderTileFocused},
    {STR_BOOT_MENU, ShowBootMenuPage, kMenuTile, kMenuTileHovered, kMenuTileFocused},
};

// The variable numbers the tiles from here.
constexpr uint16_t kFirstTile = 5;
// Follows the table, so a new row in kTiles also gets a number in the variable: its place plus 5.
// Moving a row changes what the stored numbers mean.
constexpr uint16_t kTileCount = std::size(kTiles);

// Names each tile once, whatever the variable holds: a slot without a usable entry keeps its own tile, or
// else gets one that is left over.
std::vector<uint16_t> ReadTileOrder() {
  constexpr uint16_t kEmpty = 0;
  std::vector<uint16_t> order(kTileCount, kEmpty);
  // Fills a slot only while it is empty, the tile exists and no other slot holds it, so a later
  // pass cannot undo an earlier one.
  const auto offer = [&order](uint16_t& slot, uint16_t tile) {
    const bool is_tile = tile >= kFirstTile && tile < kFirstTile + kTileCount;
    if (slot == kEmpty && is_tile && !std::ranges::count(order, tile)) slot = tile;
  };
  const ByteVector stored = uefi::ReadVariable(kLayoutName, kLayoutGuid).value_or(ByteVector());
  ByteReader in(stored);
  // Stored numbers 6, 6, 99, 5, 7 leave the second and third slots empty here. The next pass
  // offers them their own tiles, 6 and 7, which are both taken. The last one fills them with 8 and
  // 9, which gives 6, 8, 9, 5, 7.
  for (uint16_t& slot : order) offer(slot, in.U16());
  for (uint16_t i = 0; i < kTileCount; ++i) offer(order[i], kFirstTile + i);
  for (uint16_t& slot : order) {
    for (uint16_t i = 0; i < kTileCount; ++i) offer(slot, kFirstTile + i);
  }
  return order;
}

struct StartScreen {
  std::vector<uint16_t> order = ReadTileOrder();
  NodeTree page;
};

StartScreen& State() { return SessionState<StartScreen>(); }

// As wide as lets all five be seen without scrolling.
Node BuildTile(const Tile& tile) {
  // Five widths of 156 take 780 of the list's 844, which leaves 64 for the gaps.
  return Item(tile.caption,
              {Frame(0, 450, 156, 122), FontSize(16), TextAlign(Align::kCentre), TextVAlign(Align::kEnd),
               TextColour(kWhite), Image(tile.normal), Image(Look::kHovered, tile.hovered),
               Image(Look::kFocused, tile.focused), Image(Look::kHoveredFocused, tile.focused)})
      .OnActivate(tile.open);
}

Node BuildStartScreen() {
  std::vector<Node> tiles;
  // ReadTileOrder lets through 5 to 9 only, which keeps its numbers within kTiles.
  for (const uint16_t tile : State().order) tiles.push_back(BuildTile(kTiles[tile - kFirstTile]));

  return Node(NODE_TYPE_PAGE, {Frame(0, 0, 1024, 768)})
      .Kind(PageKind::kWithKeyboard)
      .Holding({
          Panel({Frame(0, 0, 1024, 768), Image(kStartBackground)}),
          Node(NODE_TYPE_SCROLL_LAYOUT, {Frame(90, 105, 844, 508), Stack(Stacking::kHorizontal),
                                         Overhang(100), DragListSpacing(10, 10)})
              .Value(VALUE_KIND_ONE_OF, [] { return State().order; })
              .OnChange([](const WidgetValue& order) {
                State().order.assign(order.ids().begin(), order.ids().end());
              })
              .Holding(std::move(tiles)),
          Label(STR_START_NOTICE, {At(90, 705), Width(844), TextColour(kCharcoal)}),
          Label(STR_START, {At(90, 50), Width(400), FontSize(50)}),
      });
}

}  // namespace

void EnterStartScreen() {
  if (!State().page) State().page = BuildStartScreen();
  EnterPage(*State().page);
}

namespace {

// Two bytes for each tile, in the order on screen, which is how ReadTileOrder takes them in again.
ByteVector TileLayout() {
  ByteWriter order;
  for (const uint16_t tile : State().order) order.U16(tile);
  return order.Take();
}

}  // namespace

void SaveTileLayout() {
  uefi::WriteVariable(kLayoutName, kLayoutGuid, uefi::kPersistentRuntime, TileLayout());
}

// Uses the same name, attributes and bytes as SaveTileLayout, but leaves the writing to the batch.
void QueueTileLayout(engine::SaveBatch& batch) {
  batch.Write(kLayoutName, kLayoutGuid, uefi::kPersistentRuntime, TileLayout());
}

}  // namespace setupapp
