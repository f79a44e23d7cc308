#include "post/manager/text_boot_menus.h"

#include <algorithm>

#include "engine/core/driver_instance.h"
#include "engine/core/hooks.h"
#include "engine/images/graphics_screen.h"
#include "engine/textscreen/drawing.h"
#include "engine/textscreen/frame_layout.h"
#include "engine/textscreen/screen.h"
#include "engine/textscreen/text_layout.h"
#include "post/manager/boot_flow.h"
#include "post/manager/boot_popup.h"
#include "post/manager/post_pass.h"
#include "uefi/handles.h"
#include "uefi/platform/key_code_input.h"
#include "uefi/protocols/simple_text_input.h"
#include "uefi/protocols/simple_text_output.h"

namespace post {
namespace {

using engine::CellRect;

constexpr CellRect kTitleFrame = {17, 7, 35, 3};
constexpr int kTitleColumn = 30;
constexpr int kNameColumn = 20;
constexpr int kNameColumns = 28;
constexpr int kFirstNameRow = 10;
constexpr size_t kMostRows = 8;

constexpr engine::Attribute kNormal = engine::kTextLightGrey | engine::kOnBlack;
constexpr engine::Attribute kBright = engine::kTextWhite | engine::kOnBlack;

void DrawMark(int column, int row, char16_t mark) { engine::DrawText(column, row, {&mark, 1}, kBright); }

class BbsMenu {
 public:
  BbsMenu() {
    for (size_t entry = 0; entry < items_.size(); ++entry) {
      if (items_[entry]) entries_.push_back(static_cast<uint16_t>(entry));
    }
  }

  bool empty() const { return entries_.empty(); }
  uint16_t selected_entry() const { return entries_[selected_]; }

  void MoveUp() {
    if (selected_ > 0) --selected_;
    first_shown_ = std::min(first_shown_, selected_);
  }

  void MoveDown() {
    if (selected_ + 1 < entries_.size()) ++selected_;
    if (selected_ >= first_shown_ + Rows()) ++first_shown_;
  }

  void Draw() const {
    const CellRect list = {kTitleFrame.column, kTitleFrame.bottom(), kTitleFrame.width,
                           static_cast<int>(Rows()) + 2};
    engine::FillRectangle(list, kNormal);
    engine::DrawText(kTitleColumn, kTitleFrame.row + 1, u"BBS MENU", kBright);
    engine::DrawBoxFrame(kTitleFrame);
    engine::DrawBoxFrame(list);
    DrawMark(list.column, list.row, engine::kJunctionLeft);
    DrawMark(list.right(), list.row, engine::kJunctionRight);

    int row = kFirstNameRow;
    for (size_t i = first_shown_; i < first_shown_ + Rows(); ++i) {
      engine::DrawText(kNameColumn, row++, engine::Ellipsize(*items_[entries_[i]], kNameColumns),
                       i == selected_ ? kBright : kNormal);
    }
    if (first_shown_ > 0) DrawMark(list.right() - 1, kFirstNameRow, engine::kArrowUp);
    if (first_shown_ + Rows() < entries_.size())
      DrawMark(list.right() - 1, list.bottom() - 1, engine::kArrowDown);
    engine::MarkScreenChanged();
    engine::FlushScreen();
  }

 private:
  size_t Rows() const { return std::min(entries_.size(), kMostRows); }

  const std::vector<std::optional<std::u16string>>& items_ = PostPass::Current().boot_popup_items;
  std::vector<uint16_t> entries_;
  size_t selected_ = 0;
  size_t first_shown_ = 0;
};

// Drops the keys that are waiting already. Nothing when there is no way to wait for one.
std::optional<EFI_INPUT_KEY> AwaitFreshKey() {
  auto* keyboard = gST->ConIn;
  if (!keyboard) return std::nullopt;
  EFI_INPUT_KEY key{};
  // A keyboard queues a few dozen keys at most; one that never runs dry must not hold the menu for ever.
  for (int dropped = 0; dropped < kMostQueuedKeys; ++dropped) {
    if (EFI_ERROR(keyboard->ReadKeyStroke(keyboard, &key))) break;
  }
  size_t index = 0;
  if (EFI_ERROR(gBS->WaitForEvent(1, &keyboard->WaitForKey, &index))) return std::nullopt;
  return EFI_ERROR(keyboard->ReadKeyStroke(keyboard, &key)) ? EFI_INPUT_KEY{} : key;
}

}  // namespace

void RunBootDevicePopup() {
  if (!gST->ConOut) return;
  PostPass::Current().boot_popup_choice = 0;
  BbsMenu menu;
  if (menu.empty()) return;

  engine::ResetTextMode();
  engine::ClearGraphicsScreen();
  engine::ClearScreen();
  engine::AllocScreenBuffers();
  for (;;) {
    menu.Draw();
    gST->ConOut->SetCursorPosition(gST->ConOut, kNameColumn, kFirstNameRow);
    const auto key = AwaitFreshKey();
    if (!key || key->ScanCode == SCAN_ESC) return engine::CallHook(engine::HOOK_BEFORE_BOOT);
    if (key->UnicodeChar == CHAR_CARRIAGE_RETURN) break;
    if (key->ScanCode == SCAN_UP) menu.MoveUp();
    if (key->ScanCode == SCAN_DOWN) menu.MoveDown();
  }
  PostPass::Current().boot_popup_choice = menu.selected_entry();
}

EFI_STATUS ShowTextBootMenu() {
  auto* manager = uefi::Locate<POST_MANAGER_PROTOCOL>();
  if (!manager) return EFI_NOT_FOUND;
  engine::ClearScreen();
  engine::SetFrameStyle();
  RunBootMenu(manager->ShowPostMenu);
  SetBootFlowId(0);
  return StoreBootFlow(0);
}

}  // namespace post
