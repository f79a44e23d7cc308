// What the board does just before and just after setup saves its values.
#include "engine/variables/cache.h"
#include "post/platform/board_members.h"
#include "post/platform/setup_members.h"
#include "post/platform/stored_setup.h"
#include "post/settings.h"
#include "uefi/event.h"
#include "uefi/platform/board_forms.h"
#include "uefi/platform/setup_services.h"
#include "uefi/platform/setup_variables.h"
#include "uefi/variables.h"

namespace post {
namespace {

using setup_field::kBootDeviceControl;
using setup_field::kCsmSelection;
using setup_field::kCsmState;

constexpr EFI_GUID kEpGuid = "73DAD563-8F27-42AF-918F-8651EB0A93EF"_guid;
constexpr EFI_GUID kUpdateCountGuid = "81C76078-BFDE-4368-9790-570914C01A65"_guid;

// The mirror of EP_SETTINGS.
struct EP_RECORD {
  uint8_t kept;
  uint8_t enabled;
  uint8_t mode;
  std::array<uint8_t, 5> reserved0;
  uint64_t masked_first;
  uint64_t masked_second;
  uint32_t number;
  uint32_t reserved1;

  bool operator==(const EP_RECORD&) const = default;
};
static_assert(sizeof(EP_RECORD) == 32 && offsetof(EP_RECORD, number) == 24);

// From kBootDeviceControl on.
constexpr uint8_t kAutomaticCsmPolicies[] = {0, kRomLegacyOnly, kRomLegacyOnly, kRomLegacyVideo,
                                             kRomLegacyOnly};

// The cache's own bytes, which the next save stores; empty unless there are `least_size` of them.
MutableByteSpan CachedBytes(std::u16string_view name, const EFI_GUID& guid, size_t least_size) {
  const auto index = engine::FindCachedVariable(name, guid);
  if (!index || *index >= engine::CurrentCache().size()) return {};
  ByteVector& bytes = engine::CurrentCache()[*index];
  return bytes.size() >= least_size ? bytes : MutableByteSpan();
}

void ApplyCsmPolicyBeforeSave() {
  const MutableByteSpan setup =
      CachedBytes(kSetupName, kSetupGuid, kBootDeviceControl + sizeof(kAutomaticCsmPolicies));
  const ByteSpan secure_boot = CachedBytes(u"SecureBootSetup", kBoardFormSetGuid, 1);
  if (setup.empty() || secure_boot.empty()) return;

  const BoardMembers& members = BoardMembers::Current();
  if (setup[kCsmSelection] == kCsmAuto) {
    setup[kCsmState] = secure_boot.front() == 1 && !members.ForceCsm ? kCsmOff : kCsmOn;
    uefi::StoreBytes(setup, kBootDeviceControl, kAutomaticCsmPolicies);
  } else {
    setup[kCsmState] = setup[kCsmSelection];
  }
  // The default orders were made without the legacy devices.
  if (members.CsmAtStart == kCsmOff && setup[kCsmState] == kCsmOn) {
    uefi::DeleteVariable(u"DefaultBootOrder", kDefaultBootOrderGuid);
    uefi::DeleteVariable(u"DefaultLegacyDevOrder", kDefaultLegacyDevOrderGuid);
  }
}

// Only in the cache, which the save stores with the switch: written here, before the save's record, the
// inverse would stand beside the old switch after a power cut.
void SyncUsbSupportBeforeSave() {
  const MutableByteSpan cached = CachedBytes(kUsbSupportName, kSetupGuid, kUsbSupportSize);
  const auto stored = uefi::ReadVariable(kUsbSupportName, kSetupGuid);
  if (cached.empty() || !stored || stored->size() < kUsbSupportSize || cached[usb_support_field::kSwitch] > 1)
    return;
  cached[usb_support_field::kInverse] = !cached[usb_support_field::kSwitch];
}

}  // namespace

void InitCsmPolicyWatch() {
  uefi::DeleteVariable(u"VgaNotFoundFlag", kSetupGuid);
  BoardMembers& members = BoardMembers::Current();
  const auto setup = ReadStoredSetup();
  members.CsmAtStart = setup ? (*setup)[kCsmState] : kCsmOn;
  members.ForceCsm = uefi::ReadVariable(u"ForceCsmEnable", kSetupGuid).has_value();
  members.csm_watch = uefi::Event::OnProtocol(kBeforeSaveGuid, ApplyCsmPolicyBeforeSave);
}

void WatchUsbSupportSave() {
  BoardMembers::Current().usb_watch = uefi::Event::OnProtocol(kBeforeSaveGuid, SyncUsbSupportBeforeSave);
}

void SyncEpVariable() {
  constexpr char16_t kName[] = u"Ep";
  const ByteVector setup = ReadStoredSetup().value_or(ByteVector());
  const auto settings = ByteReader(setup).Seek(setup_field::kEpSettings).Read<EP_SETTINGS>();
  uefi::Variable stored;
  const bool exists = !EFI_ERROR(uefi::ReadVariable(kName, kEpGuid, stored));
  if (!settings.enabled) {
    if (exists) uefi::DeleteVariable(kName, kEpGuid);
    return;
  }

  const auto before = ByteReader(stored.data).Read<EP_RECORD>();
  EP_RECORD record = before;
  record.enabled = settings.enabled;
  record.mode = settings.mode;
  record.masked_first = settings.first ^ kEpMaskA;
  record.masked_second = settings.second ^ kEpMaskB;
  record.number = settings.number;
  if (record == before) return;
  uefi::WriteVariable(kName, kEpGuid, exists ? stored.attributes : uefi::kPersistentRuntime, BytesOf(record));
}

void CountSetupUpdates() {
  constexpr char16_t kName[] = u"SetUpdateCountVar";
  const uint32_t count = uefi::ReadVariableAs<uint32_t>(kName, kUpdateCountGuid).value_or(0) + 1;
  uefi::WriteVariable(kName, kUpdateCountGuid, uefi::kPersistentRuntime, BytesOf(count));
}

}  // namespace post
