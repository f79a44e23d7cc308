// What the lists of boot options have in common.
#pragma once

#include "setupapp/nodes/node.h"

namespace post {
struct BOOT_OPTION;
}

namespace setupapp {

struct RowLooks {
  ui::Picture normal, hovered, focused;
};

struct BootRowLooks {
  RowLooks disk, floppy, cd, usb;
};

// The looks for the option's kind of device. `option` may be null.
const RowLooks& GetBootOptionClass(const post::BOOT_OPTION* option, const BootRowLooks& looks);
ui::PropertyList PicturesOf(const RowLooks& looks);

// Positions in the list as it stands on the screen.
struct RowMove {
  size_t from, to;
};

// For those without a mouse: '+' moves the focused row of the list up, and '-' down.
std::optional<RowMove> RowMoveOfKey(const ui::Notification& key, const LayoutNode& list);

}  // namespace setupapp
