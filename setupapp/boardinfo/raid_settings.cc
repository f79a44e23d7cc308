#include "setupapp/boardinfo/raid_settings.h"

#include "setupapp/boardinfo/cached_settings.h"
#include "uefi/platform/setup_layout.h"
#include "uefi/variables.h"

namespace setupapp {
namespace {

using namespace setup_field;

struct ByteChange {
  size_t offset;
  uint8_t value;
};

// The first is the wizard's record of the other two.
constexpr ByteChange kOneClickChanges[] = {{1, kSataRaid}, {2, kRomUefiFirst}, {11, 1}, {19, 1}, {23, 1}};
constexpr ByteChange kPchChanges[] = {{kSataMode, kSataRaid}};
constexpr ByteChange kSetupChanges[] = {{kStorageRomPolicy, kRomUefiFirst},
                                        {kRaidRemapping[0], 1},
                                        {kRaidRemapping[1], 1},
                                        {kRaidRemapping[2], 1}};

}  // namespace

bool GetRstMode() { return ByteAt(CachedSetupBytes(), kSataMode) == kSataRaid; }

void SetRstMode(bool on) {
  const MutableByteSpan setup = CachedSetupBytes();
  if (SetByte(setup, kSataMode, on ? kSataRaid : kSataAhci)) SetByte(setup, kSataModeChosen, 1);
}

bool CheckRaidSetupCondition() {
  const auto setup = uefi::ReadVariable(kSetupName, kSetupGuid);
  return setup && ByteAt(*setup, kSataMode) == kSataRaid &&
         (ByteAt(*setup, kCsmSelection) == kCsmOff || ByteAt(*setup, kStorageRomPolicy) == kRomUefiFirst);
}

EFI_STATUS ApplyRaidWizardSettings() {
  struct {
    const char16_t* name;
    EFI_GUID guid;
    std::span<const ByteChange> changes;
    uefi::Variable variable = {};
  } stores[] = {{kOneClickSetupName, kOneClickSetupGuid, kOneClickChanges},
                {kPchSetupName, kPchSetupGuid, kPchChanges},
                {kSetupName, kSetupGuid, kSetupChanges}};

  for (auto& [name, guid, changes, variable] : stores) {
    if (const EFI_STATUS status = uefi::ReadVariable(name, guid, variable); EFI_ERROR(status)) return status;
    for (const ByteChange& change : changes) {
      if (!SetByte(variable.data, change.offset, change.value)) return EFI_BAD_BUFFER_SIZE;
    }
  }
  for (const auto& [name, guid, changes, variable] : stores) {
    const EFI_STATUS status = uefi::WriteVariable(name, guid, variable.attributes, variable.data);
    if (EFI_ERROR(status)) return status;
  }
  return EFI_SUCCESS;
}

}  // namespace setupapp
