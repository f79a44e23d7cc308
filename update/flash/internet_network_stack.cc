// Switching on the firmware's network stack, which only a reset can bring up.
#include "setupapp/dialogs/message_box.h"
#include "setupapp/dialogs/save_settings.h"
#include "strings/flash.h"
#include "strings/internet.h"
#include "uefi/platform/setup_layout.h"
#include "uefi/platform/tool_variables.h"
#include "uefi/variables.h"
#include "update/flash/internet_update.h"

namespace update {
namespace {

// One byte of a stored variable, and the value that the network needs there.
struct Requirement {
  const char16_t* name;
  EFI_GUID guid;
  size_t offset;
  uint8_t value;
  uefi::Variable stored;

  bool Read() { return !EFI_ERROR(uefi::ReadVariable(name, guid, stored)) && offset < stored.data.size(); }
  bool IsMet() const { return stored.data[offset] == value; }

  bool Meet() {
    stored.data[offset] = value;
    return !EFI_ERROR(uefi::WriteVariable(name, guid, stored.attributes, stored.data));
  }
};

}  // namespace

bool EnsureNetworkStack() {
  Requirement stack = {kNetworkStackName, kNetworkStackGuid, 0, 1};
  Requirement rom_policy = {kSetupName, kSetupGuid, setup_field::kNetworkRomPolicy, kRomUefiFirst};

  // Nothing is written after a failed read: it would replace all of the user's settings.
  if (stack.Read() && rom_policy.Read()) {
    if (stack.IsMet() && rom_policy.IsMet()) return true;
    if (!setupapp::RunConfirmBox(STR_INTERNET_ENABLE_TITLE, STR_INTERNET_ENABLE_QUERY)) return false;
    if (stack.Meet() && rom_policy.Meet()) {
      uefi::WriteVariable(kEnterKyUpdateName, kEnterKyUpdateGuid, uefi::kPersistent, BytesOf(uint8_t{1}));
      setupapp::ResetSystemCold();
    }
  }
  setupapp::ShowMessageBox(STR_INTERNET_ENABLE_TITLE, STR_FLASH_NO_SERVICE);
  return false;
}

}  // namespace update
