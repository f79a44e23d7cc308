#include "post/manager/boot_popup.h"

#include "engine/browser/setup_entry.h"
#include "engine/core/globals.h"
#include "engine/textscreen/screen.h"
#include "engine/variables/cache.h"
#include "post/boot/boot_entries.h"
#include "post/boot/launch.h"
#include "uefi/platform/setup_variables.h"
#include "uefi/variables.h"

namespace post {
namespace {

constexpr char16_t kBootNowCountName[] = u"BootNowCount";
constexpr uint16_t kItemsWithoutCount = 2;

constexpr EFI_GUID kBbsPopupCalledGuid = "B540A530-6978-4DA7-91CB-7207D764D262"_guid;
constexpr uint32_t kBbsPopupCalledMark = 0x55AA55AA;

}  // namespace

EFI_STATUS InitBootDevicePopup() {
  engine::SignalSetupEntry();
  uefi::WriteVariable(kBootNowCountName, kBootNowCountGuid, uefi::kVolatile, BytesOf(GetBootEntryCount()));
  const EFI_STATUS status = engine::InitVariableCache(engine::StandardDefaults);
  if (EFI_ERROR(status)) return status;
  engine::SetScreenSize(engine::kMaxScreenColumns, engine::kMaxScreenRows);

  BootPopupItems.resize(
      uefi::ReadVariableAs<uint16_t>(kBootNowCountName, kBootNowCountGuid).value_or(kItemsWithoutCount));
  for (size_t entry = 0; entry < BootPopupItems.size(); ++entry)
    BootPopupItems[entry] = GetBootEntryName(entry);
  return EFI_SUCCESS;
}

void BootPopupSelection() {
  if (engine::EnterSetupRequested) return;
  LaunchListedBootEntry(BootPopupChoice);
  for (size_t entry = 0; entry < BootPopupItems.size(); ++entry) {
    if (entry != BootPopupChoice && !IsBootEntryDisabled(entry)) LaunchListedBootEntry(entry);
  }
}

void MarkBbsPopupAndBoot() {
  uefi::WriteVariable(u"BbsPopupCalled", kBbsPopupCalledGuid, uefi::kVolatile, BytesOf(kBbsPopupCalledMark));
  BootPopupSelection();
}

}  // namespace post
