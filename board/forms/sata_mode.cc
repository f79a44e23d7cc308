#include "board/forms/sata_mode.h"

#include "board/forms/stores.h"
#include "uefi/variables.h"

namespace board {
namespace {

using setup_field::kSataMode;

constexpr size_t kPchSetupSize = 2400;

// The mode on which the two last agreed.
constexpr char16_t kAgreedName[] = u"AgreedSataMode";

}  // namespace

void ReconcileSataMode() {
  uefi::Variable setup;
  if (EFI_ERROR(uefi::ReadVariable(kSetupName, kSetupGuid, setup)) || setup.data.size() <= kSataMode) return;
  uefi::Variable chipset;
  if (EFI_ERROR(uefi::ReadVariable(kPchSetupName, kPchSetupGuid, chipset)))
    chipset.attributes = uefi::kPersistent;
  if (chipset.data.size() <= kSataMode) chipset.data.resize(kPchSetupSize);

  const uint8_t agreed = uefi::ReadVariableAs<uint8_t>(kAgreedName, kPchSetupGuid).value_or(kSataAhci);
  const uint8_t mode = setup.data[kSataMode] != agreed ? setup.data[kSataMode] : chipset.data[kSataMode];
  setup.data[kSataMode] = chipset.data[kSataMode] = mode;
  WriteIfDifferent(kSetupName, kSetupGuid, setup.attributes, setup.data);
  WriteIfDifferent(kPchSetupName, kPchSetupGuid, chipset.attributes, chipset.data);
  WriteIfDifferent(kAgreedName, kPchSetupGuid, uefi::kPersistent, BytesOf(mode));
}

}  // namespace board
