// What the board's hook members keep from one hook to the next.
#pragma once

#include <array>
#include <vector>

#include "uefi/event.h"
#include "uefi/platform/platform_policy.h"
#include "uefi/platform/setup_layout.h"
#include "uefi/scope.h"

namespace post {

// Owns that state from the driver's start to the end of boot services. No narrower lifetime fits: Setup is
// taken at the first setup entry and compared at the reset after the last session, the platform calls
// AdjustResetType whenever it resets, the save watches serve every later save, and MEBX is left after POST.
class BoardMembers : public uefi::InForce<BoardMembers> {
 public:
  BoardMembers() = default;
  ~BoardMembers();

  // Makes one that stays, unless there is one.
  static void Begin();

  // ---- POST ----

  // Waits for the console input that a POST screen was drawn without.
  uefi::Event console_input_arrived;

  // Ctrl+P, registered with each keyboard until setup opens or the key is pressed. Kept by handle, since
  // keyboards come and go.
  struct KeyRegistration {
    EFI_HANDLE keyboard;
    void* notification;
  };
  std::vector<KeyRegistration> mebx_keys;
  // Withdraws them after the keyboard's notification that took the key has returned.
  uefi::Event mebx_withdrawal;
  // Puts the graphics back when the user leaves MEBX.
  uefi::Event mebx_left;

  // Where the ACPI entry point was copied in the legacy BIOS region; null until then.
  void* rsdp_copy = nullptr;

  // ---- Setup ----

  // Setup as it was stored at the first setup entry.
  std::array<uint8_t, kSetupSize> setup_at_entry{};
  // The last session changed a field that needs the platform's own kind of reset, which the installed policy
  // tells whoever resets.
  bool needs_deep_reset = false;
  RESET_TYPE_POLICY_PROTOCOL reset_type_policy{};

  // The CSM state stored when the setup loop last started, and whether the platform asks for the CSM.
  uint8_t CsmAtStart = kCsmOn;
  bool ForceCsm = false;
  // Run before every save.
  uefi::Event csm_watch;
  uefi::Event usb_watch;
};

}  // namespace post
