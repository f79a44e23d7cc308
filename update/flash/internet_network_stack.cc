// Switching on the firmware's network stack, which only a reset can bring up.
#include "engine/variables/save_batch.h"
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

  engine::SaveBatch::Ticket Meet(engine::SaveBatch& batch, engine::SaveBatch::Ticket after = {}) {
    stored.data[offset] = value;
    return batch.Write(name, guid, stored.attributes, stored.data, after);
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
    // One change in three writes, recorded first: a power cut between two leaves the record, from which
    // the next start makes the rest.
    engine::SaveBatch batch;
    const auto policy = rom_policy.Meet(batch, stack.Meet(batch));
    batch.Write(kEnterKyUpdateName, kEnterKyUpdateGuid, uefi::kPersistent, ToVector(BytesOf(uint8_t{1})),
                policy);
    if (!EFI_ERROR(batch.Run())) setupapp::ResetSystemCold();
  }
  setupapp::ShowMessageBox(STR_INTERNET_ENABLE_TITLE, STR_FLASH_NO_SERVICE);
  return false;
}

}  // namespace update
