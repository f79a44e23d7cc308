// Setup as it was stored when the user came in, and what the board takes from that later.
#include <algorithm>

#include "engine/variables/cache.h"
#include "post/platform/board_members.h"
#include "post/platform/setup_members.h"
#include "post/platform/stored_setup.h"
#include "uefi/handles.h"
#include "uefi/hardware.h"
#include "uefi/platform/chipset.h"
#include "uefi/platform/oc_platform.h"
#include "uefi/platform/platform_policy.h"
#include "uefi/platform/setup_variables.h"
#include "uefi/variables.h"

namespace post {
namespace {

constexpr EFI_GUID kPcrBitmapGuid = "70FFF0FF-A543-45B9-8BE3-1BDB90412080"_guid;
constexpr uint8_t kNoDevice = 0xFF;

void WriteSetupField(const SETUP_FIELD_COPY& field, ByteSpan source) {
  engine::WriteVariableValue(engine::kSetupVariable, field.to, source.subspan(field.from, field.width));
}

void WriteSetupByte(size_t offset, uint8_t value) {
  engine::WriteVariableValue(engine::kSetupVariable, offset, BytesOf(value));
}

// The platform calls it without a context of ours.
uint32_t EFIAPI AdjustResetType(uint32_t type) {
  return BoardMembers::Current().needs_deep_reset ? EfiResetPlatformSpecific : type;
}

const std::array<uint8_t, kSetupSize>& SetupAtEntry() { return BoardMembers::Current().setup_at_entry; }

}  // namespace

void SnapshotSetupAtEntry() {
  if (const auto setup = ReadStoredSetup())
    std::ranges::copy(*setup, BoardMembers::Current().setup_at_entry.begin());
}

void RestoreInformationFields() {
  const auto& at_entry = SetupAtEntry();
  if (at_entry[setup_field::kDetectedValid] == 1) {
    for (const SETUP_FIELD_COPY& field : kDetectedCopies) WriteSetupField(field, at_entry);
    if (at_entry[setup_field::kDetectedOptionalValid] != 0) WriteSetupField(kDetectedOptionalCopy, at_entry);
  }
  if (const uint8_t kept = at_entry[setup_field::kKeptWhenSet]; kept != 0)
    WriteSetupByte(setup_field::kKeptWhenSet, kept);
}

void RestoreKeptSetupFields() {
  const auto& at_entry = SetupAtEntry();
  for (const size_t offset : setup_field::kKeptAcrossDefaults) WriteSetupByte(offset, at_entry[offset]);
}

void RefreshTpmInformation() {
  if (SetupAtEntry()[setup_field::kDriveEncryptionKeys] == 1)
    uefi::InstallOnNewHandle<RESET_POLICY_PROTOCOL>(nullptr);
  const auto* policy = uefi::Locate<TPM_POLICY_PROTOCOL>();
  if (!policy) return;

  for (const SETUP_FIELD_COPY& field : kTpmCopies) WriteSetupField(field, policy->bytes);
  WriteSetupByte(setup_field::kTpmAbsent, uefi::ReadRegister<uint8_t>(kTpmAccessRegister) == kNoDevice);
  if (const auto banks = uefi::ReadVariableAs<uint8_t>(u"PCRBitmap", kPcrBitmapGuid)) {
    for (size_t bank = 0; bank < kPcrBankCount; ++bank)
      WriteSetupByte(setup_field::kPcrBanks + bank, *banks & 1 << bank);
  }
}

void PublishResetTypePolicy() {
  const auto at_exit = ReadStoredSetup();
  if (!at_exit) return;
  BoardMembers& members = BoardMembers::Current();
  members.needs_deep_reset = std::ranges::any_of(setup_field::kDeepResetFields, [&](size_t offset) {
    return (*at_exit)[offset] != members.setup_at_entry[offset];
  });
  members.reset_type_policy = {true, AdjustResetType};
  uefi::InstallOnNewHandle(&members.reset_type_policy);
}

}  // namespace post
