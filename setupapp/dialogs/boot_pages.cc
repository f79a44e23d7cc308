#include "setupapp/dialogs/boot_pages.h"

#include <algorithm>
#include <iterator>

#include "engine/textscreen/query_box.h"
#include "engine/variables/cache.h"
#include "pictures/start_screen.h"
#include "post/boot/boot_entries.h"
#include "post/boot/option_list.h"
#include "setupapp/dialogs/boot_menu.h"
#include "setupapp/dialogs/boot_rows.h"
#include "setupapp/dialogs/message_box.h"
#include "setupapp/dialogs/start_screen.h"
#include "setupapp/nodes/refresh.h"
#include "setupapp/session/session_state.h"
#include "setupapp/session/setup_start.h"
#include "strings/dialogs.h"
#include "uefi/text.h"
#include "uefi/variables.h"
#include "ui/theme.h"

namespace setupapp {
namespace {

using namespace ui;
using namespace ui::style;
using namespace pictures;

constexpr char16_t kBootOrderName[] = u"BootOrder";

struct BootPages {
  std::vector<uint16_t> order;  // as the rows of the boot order page stand
  bool reordered = false;
  WeakNode list;
  NodeTree page;
};

BootPages& State() { return SessionState<BootPages>(); }

constexpr BootRowLooks kLooks = {.disk = {kDiskRow, kDiskRowHovered, kDiskRowFocused},
                                 .floppy = {kFloppyRow, kFloppyRowHovered, kFloppyRowFocused},
                                 .cd = {kCdRow, kCdRowHovered, kCdRowFocused},
                                 .usb = {kUsbRow, kUsbRowHovered, kUsbRowFocused}};

Node BuildRow(NodeText name, const RowLooks& looks) {
  return Item(std::move(name), {Sized(530, 50), FontSize(20), TextVAlign(Align::kCentre), LabelX(110),
                                TextColour(kCharcoal, kWhite, kDisabledGrey, kCharcoal, kWhite)})
      .Styled(PicturesOf(looks));
}

// The arrow and Escape both ask before `leave` runs.
Node BuildFrame(EFI_STRING_ID title, void (*leave)()) {
  const auto ask = [leave] {
    OpenConfirmBox(engine::kSaveExitQuery.title, engine::kSaveExitQuery.message, leave,
                   [] { ReturnToPage(*State().page); });
  };
  return Node(NODE_TYPE_PAGE, {Frame(0, 0, 1024, 768)})
      .OnCancel(ask)
      .Holding({
          Panel({Frame(0, 0, 1024, 768), Image(kBootBackground)}),
          Node(NODE_TYPE_SETUP_ITEM, {Frame(40, 80, 48, 48)})
              .Styled(PicturesOf({kBackButton, kBackButtonHovered, kBackButtonFocused}))
              .OnActivate(ask),
          Label(title, {At(100, 80), Width(800), FontSize(40), TextColour(kOrange)}),
      });
}

void ShowAtFirstRow(NodeTree page) {
  State().page = std::move(page);
  const auto& rows = State().list->children;
  ShowPageNode(*State().page, rows.empty() ? nullptr : rows.front().get());
}

// ---- The boot order page

std::vector<uint16_t> ReadBootOrder() {
  return U16Elements(uefi::ReadVariable(kBootOrderName, EFI_GLOBAL_VARIABLE).value_or(ByteVector()));
}

// Another driver may change BootOrder while the page is open, and it adds an option for each network card
// that it brings up. The user's order is laid over the options of the stored list that the page showed;
// those that the page never showed keep their places, and those taken out meanwhile stay out. A list that
// cannot be read now is no empty one: the page's order is then written as it stands.
std::vector<uint16_t> LayOverStoredOrder(const std::vector<uint16_t>& shown) {
  const auto bytes = uefi::ReadVariable(kBootOrderName, EFI_GLOBAL_VARIABLE);
  if (!bytes) return shown;
  const std::vector<uint16_t> stored = U16Elements(*bytes);
  const auto was_shown = [&](uint16_t number) { return std::ranges::find(shown, number) != shown.end(); };
  const auto is_stored = [&](uint16_t number) { return std::ranges::find(stored, number) != stored.end(); };

  std::vector<uint16_t> rows;
  std::ranges::copy_if(shown, std::back_inserter(rows), is_stored);
  auto next_row = rows.begin();
  std::vector<uint16_t> order;
  for (const uint16_t number : stored) {
    order.push_back(was_shown(number) && next_row != rows.end() ? *next_row++ : number);
  }
  return order;
}

void SaveBootOrder() {
  if (State().reordered) {
    ByteWriter order;
    for (const uint16_t number : LayOverStoredOrder(State().order)) order.U16(number);
    if (EFI_ERROR(uefi::WriteVariable(kBootOrderName, EFI_GLOBAL_VARIABLE, uefi::kPersistentRuntime,
                                      order.Take()))) {
      ShowMessageBox(STR_ERROR, STR_SAVE_FAILED);
      return ReturnToPage(*State().page);
    }
    // Or else the next save would put the old order back.
    engine::ReloadCachedVariable(engine::kBootOrderVariable);
    RenewEntrySnapshot();
  }
  EnterStartScreen();
}

void FillBootOrderList(LayoutNode& list) {
  list.children.clear();
  for (const uint16_t number : State().order) {
    const post::BOOT_OPTION* option = post::FindBootOption(number);
    const std::u16string name =
        option ? std::u16string(post::GetBootOptionDisplayName(*option)) : u"Boot" + uefi::ToHex(number, 4);
    AppendChildNode(list, BuildRow(name, GetBootOptionClass(option, kLooks)));
  }
}

void OnRowDropped(const WidgetValue& order) {
  State().reordered |= !std::ranges::equal(order.ids(), State().order);
  State().order.assign(order.ids().begin(), order.ids().end());
}

void MoveRowByKey(Notification& key) {
  BootPages& state = State();
  const auto move = RowMoveOfKey(key, *state.list);
  if (!move) return;
  std::swap(state.order[move->from], state.order[move->to]);
  state.reordered = true;
  FillBootOrderList(*state.list);
  state.list->MarkDirty(Dirty::kRebuild);
  ShowPageNode(*state.page, state.list->children[move->to].get());
}

Node BuildBootOrderPage() {
  Node list = Node(NODE_TYPE_SCROLL_LAYOUT, {Frame(340, 130, 580, 568), Stack(Stacking::kVertical),
                                             Overhang(100), DragListSpacing(10, 10)})
                  .Value(VALUE_KIND_ONE_OF, [] { return State().order; })
                  .OnChange(OnRowDropped)
                  .Into(State().list);
  FillBootOrderList(*State().list);
  return BuildFrame(STR_BOOT, SaveBootOrder)
      .OnKey(MoveRowByKey)
      .Holding({
          BuildRow(STR_BOOT_ORDER, {kOrderHeading, kOrderHeadingHovered, kOrderHeadingFocused})
              .Styled({Frame(0, 140, 320, 40), LabelX(100)}),
          Label(STR_BOOT_ORDER_HINT, {At(100, 200), Width(208), TextColour(kLightGrey)}),
          std::move(list),
      });
}

// ---- The boot menu page

Node BuildBootMenuPage() {
  std::vector<Node> rows;
  for (size_t entry = 0, count = post::GetBootEntryCount(); entry < count; ++entry) {
    if (const auto name = post::GetBootEntryName(entry)) {
      rows.push_back(BuildRow(*name, kLooks.disk).OnActivate([entry] { BootFromSetup(entry); }));
    }
  }
  return BuildFrame(STR_BBS_MENU, EnterStartScreen)
      .Holding({
          Node(NODE_TYPE_VERTICAL_LIST,
               {Frame(340, 130, 580, 568), Stack(Stacking::kVertical), ListSpacing(10, 10)})
              .Into(State().list)
              .Holding(std::move(rows)),
      });
}

}  // namespace

void ShowBootMenuPage() { ShowAtFirstRow(BuildBootMenuPage()); }

void ShowBootOrderPage() {
  State().order = ReadBootOrder();
  State().reordered = false;
  ShowAtFirstRow(BuildBootOrderPage());
}

}  // namespace setupapp
