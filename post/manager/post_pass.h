// The state of POST, from the driver's start to the boot.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/images/graphics_screen.h"
#include "post/boot/option_list.h"
#include "post/manager/boot_flow.h"
#include "post/manager/consoles.h"
#include "post/manager/ui_override.h"
#include "post/security/hdd_drives.h"
#include "uefi/platform/post_interface.h"
#include "uefi/platform/post_manager.h"
#include "uefi/protocols/acpi_table.h"
#include "uefi/scope.h"

namespace post {

// One POST: the consoles that it waits for, its hot keys, logo and boot popup, the handshake, and the
// interfaces through which the core and other drivers take part in it; with them the boot manager's lists
// and the drives' security state. The driver makes it when it starts; it lives until a failed start takes
// it back, and otherwise for as long as the driver, since the core keeps its interfaces and the platform's
// UI override the addresses of some of its members.
class PostPass : public uefi::InForce<PostPass> {
 public:
  PostPass();

  // Makes a pass that stays, unless there is one.
  static void Begin();

  BootLists boot_lists;
  DriveSecurity drive_security;
  ConsoleWatch consoles;

  // Writable: the graphical session puts its own boxes into some slots while it runs.
  POST_MANAGER_PROTOCOL manager;
  LOGO_INVALIDATE_PROTOCOL logo_invalidate;
  POST_INTERFACE_PROTOCOL post_interface;
  EFI_HANDLE post_interface_handle = nullptr;
  const POST_CHECK_POLICY_PROTOCOL* check_policy = nullptr;
  UiOverrideLink ui_override;

  // Off while setup has the screen.
  bool messages_enabled = true;

  // More than one when the handshake is called from within setup.
  unsigned HandshakeDepth = 0;

  // The message that the boot menu comes is shown once.
  bool boot_menu_announced = false;
  // The boot option of the last Key#### combination that was pressed.
  std::optional<uint16_t> hot_key_boot_option;
  // The page on which a boot flow wants setup to open.
  std::optional<RequestedForm> requested_form;

  // The size, before scaling, of the last picture that the logo screen drew.
  engine::PixelSize last_logo_image_size;
  // The resolution in which the logo was drawn. The operating system is started in it.
  std::optional<engine::PixelSize> PostScreenResolution;

  // This driver's copy of the installed boot graphics table, or null. The table and its image are pool
  // memory without an owning type, because the platform's UI override may put its own in their place.
  EFI_ACPI_BOOT_GRAPHICS_RESOURCE_TABLE* boot_graphics_table = nullptr;
  size_t boot_graphics_table_key = 0;

  // The name of each boot entry, in BootOrder order; none for a hidden one.
  std::vector<std::optional<std::u16string>> boot_popup_items;
  // The index of the item that the user chose. A popup sets it, and then runs HOOK_BOOT_POPUP_CHOICE.
  uint16_t boot_popup_choice = 0;
};

}  // namespace post
