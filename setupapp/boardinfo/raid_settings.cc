#include "setupapp/boardinfo/raid_settings.h"

#include <array>
#include <functional>

#include "engine/variables/cache.h"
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

namespace {

struct RaidStore {
  const char16_t* name;
  EFI_GUID guid;
  std::span<const ByteChange> changes;
  uefi::Variable variable = {};
};

using RaidStores = std::array<RaidStore, 3>;

RaidStores EmptyRaidStores() {
  return {{{kOneClickSetupName, kOneClickSetupGuid, kOneClickChanges},
           {kPchSetupName, kPchSetupGuid, kPchChanges},
           {kSetupName, kSetupGuid, kSetupChanges}}};
}

// Each store with its changes made, on top of what `base` gives for it.
EFI_STATUS ChangeRaidStores(RaidStores& stores, const std::function<EFI_STATUS(RaidStore&)>& base = {}) {
  for (RaidStore& store : stores) {
    const EFI_STATUS status = uefi::ReadVariable(store.name, store.guid, store.variable);
    if (EFI_ERROR(status)) return status;
    if (base) {
      if (const EFI_STATUS based = base(store); EFI_ERROR(based)) return based;
    }
    for (const ByteChange& change : store.changes) {
      if (!SetByte(store.variable.data, change.offset, change.value)) return EFI_BAD_BUFFER_SIZE;
    }
  }
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS ApplyRaidWizardSettings() {
  RaidStores stores = EmptyRaidStores();
  if (const EFI_STATUS status = ChangeRaidStores(stores); EFI_ERROR(status)) return status;
  for (const auto& [name, guid, changes, variable] : stores) {
    const EFI_STATUS status = uefi::WriteVariable(name, guid, variable.attributes, variable.data);
    if (EFI_ERROR(status)) return status;
  }
  return EFI_SUCCESS;
}

EFI_STATUS CheckRaidWizardSettings() {
  RaidStores stores = EmptyRaidStores();
  return ChangeRaidStores(stores);
}

void QueueRaidWizardSettings(engine::SaveBatch& batch) {
  RaidStores stores = EmptyRaidStores();
  // A store that the save writes is changed as the save leaves it.
  const EFI_STATUS status = ChangeRaidStores(stores, [&batch](RaidStore& store) {
    if (const auto queued = batch.Find(store.name, store.guid)) {
      store.variable.data = ToVector(batch.Data(queued));
      return EFI_SUCCESS;
    }
    const auto index = engine::FindCachedVariable(store.name, store.guid);
    if (!index) return EFI_SUCCESS;
    engine::ByteMask left_out;
    return engine::GetStoreImage(*index, store.variable.data, left_out);
  });
  if (EFI_ERROR(status)) return;
  engine::SaveBatch::Ticket after;
  for (const auto& [name, guid, changes, variable] : stores)
    after = batch.WriteIfSaved(name, guid, variable.attributes, variable.data, after);
}

bool RaidWizardSettingsStored() {
  for (const RaidStore& store : EmptyRaidStores()) {
    const ByteVector stored = uefi::ReadVariable(store.name, store.guid).value_or(ByteVector());
    for (const ByteChange& change : store.changes) {
      if (ByteAt(stored, change.offset) != change.value) return false;
    }
  }
  return true;
}

}  // namespace setupapp
