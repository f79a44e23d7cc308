// Setup as it was stored when the user came in, and what the board takes from that later.
#include <algorithm>

#include "engine/variables/cache.h"
#include "post/platform/setup_members.h"
#include "post/platform/stored_setup.h"
#include "uefi/handles.h"
#include "uefi/hardware.h"
#include "uefi/platform/oc_platform.h"
#include "uefi/platform/platform_policy.h"
#include "uefi/platform/setup_variables.h"
#include "uefi/variables.h"

namespace post {
namespace {

// A field of Setup, and the offset at which its source holds the value.
struct FieldCopy {
  size_t to;
  size_t from;
  size_t width = 1;
};

constexpr FieldCopy kKeptFields[] = {{1796, 1796}, {1795, 1795}, {1813, 1813}};

// The board has stored what it detected next to the fields that show it.
constexpr size_t kDetectedValidOffset = 1727;
constexpr FieldCopy kDetectedFields[] = {{1294, 1524},    {1315, 1692, 4}, {1320, 1691},
                                         {1700, 1702, 2}, {1322, 1696, 4}, {1529, 1525, 4}};
constexpr size_t kOptionalDetectedValidOffset = 1725;
constexpr FieldCopy kOptionalDetectedField = {1715, 1716};
constexpr FieldCopy kFieldKeptWhenSet = {1845, 1845};

constexpr FieldCopy kTpmFields[] = {{4015, 19}, {4012, 3},  {4004, 4},  {4011, 8},  {4005, 9},
                                    {4006, 10}, {4007, 11}, {4009, 12}, {4010, 13}, {4014, 14}};
constexpr size_t kTpmAbsentOffset = 4013;
constexpr uint64_t kTpmAccessRegister = 0xFED40000;
constexpr uint8_t kNoDevice = 0xFF;
constexpr EFI_GUID kPcrBitmapGuid = "70FFF0FF-A543-45B9-8BE3-1BDB90412080"_guid;
constexpr size_t kPcrBanksOffset = 4023;
constexpr size_t kPcrBankCount = 5;

// A change of one of these needs the platform's own kind of reset.
constexpr size_t kDeepResetOffsets[] = {1855, 2116, 1729};

std::array<uint8_t, kSetupSize> at_entry;
bool needs_deep_reset = false;

void WriteSetupField(const FieldCopy& field, ByteSpan source) {
  engine::WriteVariableValue(engine::kSetupVariable, field.to, source.subspan(field.from, field.width));
}

void WriteSetupByte(size_t offset, uint8_t value) {
  engine::WriteVariableValue(engine::kSetupVariable, offset, BytesOf(value));
}

uint32_t EFIAPI AdjustResetType(uint32_t type) { return needs_deep_reset ? EfiResetPlatformSpecific : type; }

}  // namespace

void SnapshotSetupAtEntry() {
  if (const auto setup = ReadStoredSetup()) std::ranges::copy(*setup, at_entry.begin());
}

void RestoreInformationFields() {
  if (at_entry[kDetectedValidOffset] == 1) {
    for (const FieldCopy& field : kDetectedFields) WriteSetupField(field, at_entry);
    if (at_entry[kOptionalDetectedValidOffset] != 0) WriteSetupField(kOptionalDetectedField, at_entry);
  }
  if (at_entry[kFieldKeptWhenSet.from] != 0) WriteSetupField(kFieldKeptWhenSet, at_entry);
}

void RestoreKeptSetupFields() {
  for (const FieldCopy& field : kKeptFields) WriteSetupField(field, at_entry);
}

void RefreshTpmInformation() {
  if (at_entry[setup_field::kDriveEncryptionKeys] == 1)
    uefi::InstallOnNewHandle<RESET_POLICY_PROTOCOL>(nullptr);
  const auto* policy = uefi::Locate<TPM_POLICY_PROTOCOL>();
  if (!policy) return;

  for (const FieldCopy& field : kTpmFields) WriteSetupField(field, policy->bytes);
  WriteSetupByte(kTpmAbsentOffset, uefi::ReadRegister<uint8_t>(kTpmAccessRegister) == kNoDevice);
  if (const auto banks = uefi::ReadVariableAs<uint8_t>(u"PCRBitmap", kPcrBitmapGuid)) {
    for (size_t bank = 0; bank < kPcrBankCount; ++bank)
      WriteSetupByte(kPcrBanksOffset + bank, *banks & 1 << bank);
  }
}

void PublishResetTypePolicy() {
  static RESET_TYPE_POLICY_PROTOCOL policy = {true, AdjustResetType};
  const auto at_exit = ReadStoredSetup();
  if (!at_exit) return;
  needs_deep_reset = std::ranges::any_of(
      kDeepResetOffsets, [&at_exit](size_t offset) { return (*at_exit)[offset] != at_entry[offset]; });
  uefi::InstallOnNewHandle(&policy);
}

}  // namespace post
