#include "post/boot/legacy_bios.h"

#include <algorithm>

#include "post/boot/legacy_order_image.h"
#include "post/boot/option_kind.h"
#include "post/boot/option_list.h"
#include "uefi/handles.h"
#include "uefi/platform/setup_variables.h"
#include "uefi/variables.h"

namespace post {
namespace {

// Which devices a numbering gives a priority to.
using Eligible = bool (*)(uint16_t priority);

bool IsNeitherFirstNorBarred(uint16_t priority) { return priority != 0 && priority != BBS_DO_NOT_BOOT_FROM; }
bool IsUnprioritised(uint16_t priority) { return priority == BBS_UNPRIORITIZED_ENTRY; }

void ResetPriorities(const BbsInfo& bbs) {
  for (BBS_TABLE& device : bbs.devices) {
    if (device.BootPriority < BBS_DO_NOT_BOOT_FROM) device.BootPriority = BBS_UNPRIORITIZED_ENTRY;
  }
}

void AssignGroupBbsPriorities(const BbsInfo& bbs, const BOOT_OPTION& option,
                              const LEGACY_DEV_ORDER_GROUP& group, Eligible eligible, uint16_t& next) {
  for (const LEGACY_DEVICE& device : option.legacy_devices) {
    BBS_TABLE* entry = bbs.Find(device.bbs_index);
    if (entry && !Contains(group.entries, device.bbs_index)) entry->BootPriority = BBS_DO_NOT_BOOT_FROM;
  }
  for (const uint16_t index : group.entries) {
    BBS_TABLE* entry = IsEnabledEntry(index) ? bbs.Find(index) : nullptr;
    if (entry && eligible(entry->BootPriority)) entry->BootPriority = next++;
  }
}

void AssignBbsPriorities(const BbsInfo& bbs, std::span<const uint16_t> order, Eligible eligible,
                         uint16_t next) {
  const auto image = uefi::ReadVariable(kLegacyDevOrderName, kLegacyDevOrderGuid);
  if (!image) return;
  for (const uint16_t number : order) {
    const BOOT_OPTION* option = FindBootOption(number);
    if (!option) continue;
    if (const auto group = ReadLegacyGroup(*image, *option)) {
      AssignGroupBbsPriorities(bbs, *option, *group, eligible, next);
    }
  }
}

}  // namespace

EFI_LEGACY_BIOS_PROTOCOL* LocateLegacyBios() {
  EFI_LEGACY_BIOS_PROTOCOL*& legacy_bios = BootLists::Current().legacy_bios;
  if (!legacy_bios) legacy_bios = uefi::Locate<EFI_LEGACY_BIOS_PROTOCOL>();
  return legacy_bios;
}

uefi::DevicePath BbsInfo::PathOf(size_t index) const {
  const BBS_TABLE* device = Find(index);
  return device ? uefi::DevicePath::Of(device->DeviceHandle) : uefi::DevicePath();
}

std::optional<BbsInfo> GetBbsInfo() {
  EFI_LEGACY_BIOS_PROTOCOL* bios = LocateLegacyBios();
  uint16_t channel_count = 0;
  uint16_t device_count = 0;
  HDD_INFO* channels = nullptr;
  BBS_TABLE* devices = nullptr;
  if (!bios || EFI_ERROR(bios->GetBbsInfo(bios, &channel_count, &channels, &device_count, &devices))) {
    return std::nullopt;
  }
  return BbsInfo{{devices, devices ? device_count : 0u}, {channels, channels ? channel_count : 0u}};
}

EFI_STATUS SetBbsPriorities(const BOOT_OPTION& option, std::span<const uint16_t> order_tail) {
  const auto bbs = GetBbsInfo();
  if (!bbs) return EFI_NOT_FOUND;
  ResetPriorities(*bbs);
  if (order_tail.empty()) order_tail = {&option.number, 1};
  AssignBbsPriorities(*bbs, order_tail, IsNeitherFirstNorBarred, 0);
  return EFI_SUCCESS;
}

EFI_STATUS PrioritizeLegacyDevice(const BOOT_OPTION& option, size_t device) {
  const auto bbs = GetBbsInfo();
  if (!bbs || device >= option.legacy_devices.size()) return EFI_NOT_FOUND;
  BBS_TABLE* chosen = bbs->Find(option.legacy_devices[device].bbs_index);
  if (!chosen) return EFI_NOT_FOUND;

  ResetPriorities(*bbs);
  chosen->BootPriority = 0;
  AssignBbsPriorities(*bbs, BootOptions().StoredOrder(), IsUnprioritised, 1);
  chosen->BootPriority = 0;  // the numbering bars a disabled device, but this one was asked for
  return EFI_SUCCESS;
}

}  // namespace post
