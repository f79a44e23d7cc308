#include "setupapp/dialogs/boot_rows.h"

#include "post/boot/option_list.h"
#include "setupapp/nodes/refresh.h"
#include "uefi/protocols/legacy_bios.h"

namespace setupapp {

using namespace ui;
using namespace ui::style;

const RowLooks& GetBootOptionClass(const post::BOOT_OPTION* option, const BootRowLooks& looks) {
  if (!option) return looks.disk;
  const auto legacy_type = post::BbsDeviceType(option->device_path);
  if (legacy_type == BBS_FLOPPY) return looks.floppy;
  if (legacy_type == BBS_USB) return looks.usb;
  const auto nodes = option->device_path.Nodes();
  const bool is_cd_path = !nodes.empty() && nodes.front().Is(MEDIA_DEVICE_PATH, MEDIA_CDROM_DP);
  return legacy_type == BBS_CDROM || is_cd_path ? looks.cd : looks.disk;
}

PropertyList PicturesOf(const RowLooks& looks) {
  return {Image(looks.normal), Image(Look::kHovered, looks.hovered), Image(Look::kFocused, looks.focused),
          Image(Look::kHoveredFocused, looks.focused)};
}

std::optional<RowMove> RowMoveOfKey(const Notification& key, const LayoutNode& list) {
  const bool up = key.code == NotifyCodeOf(engine::KeyAction::kPlus);
  const LayoutNode* row = FocusedNode();
  if (!up && key.code != NotifyCodeOf(engine::KeyAction::kMinus)) return std::nullopt;
  if (!row || row->parent != &list) return std::nullopt;

  // A drag re-orders the views, but not their nodes.
  size_t from = 0;
  for (const CView* above = row->view->GetPrevSibling(); above; above = above->GetPrevSibling()) ++from;
  const size_t to = up ? from - 1 : from + 1;
  return to < list.children.size() ? std::optional(RowMove{from, to}) : std::nullopt;
}

}  // namespace setupapp
