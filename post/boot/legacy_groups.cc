#include "post/boot/legacy_groups.h"

#include "post/boot/drive_names.h"
#include "post/boot/legacy_names.h"
#include "post/boot/numbered_variables.h"
#include "post/boot/option_kind.h"
#include "post/boot/option_list.h"
#include "uefi/platform/setup_variables.h"

namespace post {
namespace {

// Options of one type are told apart by the path of their group's first device, when they carry one.
bool MatchLegacyGroup(const BOOT_OPTION& option, const LEGACY_DEV_ORDER_GROUP& group, const BbsInfo& bbs) {
  if (group.entries.empty() || group.device_type != BbsDeviceType(option.device_path)) return false;
  const uefi::DevicePath device = bbs.PathOf(BbsIndexOf(group.entries.front()));
  if (option.further_paths.empty() || device.empty()) return true;

  // A device's path begins with an ACPI node, whose type number is also that of a hard disk: so a
  // group of hard disks stays with its option when the user puts another disk first.
  return uefi::DevicePath::Parse(option.further_paths) == device || device.get()->Type == group.device_type;
}

bool IsDisabledLegacyDevice(const uefi::DevicePath& device, std::span<const uefi::DevicePath> disabled) {
  return device.empty() || std::ranges::find(disabled, device) != disabled.end();
}

// BBS indices shift when devices come and go, so a mark holds only for a device that was disabled.
void ReviewEntries(LEGACY_DEV_ORDER_GROUP& group, const BbsInfo& bbs,
                   std::span<const uefi::DevicePath> disabled) {
  std::erase_if(group.entries, [&bbs](uint16_t entry) { return !bbs.Find(BbsIndexOf(entry)); });
  for (uint16_t& entry : group.entries) {
    const uint16_t index = BbsIndexOf(entry);
    if (group.device_type == BBS_EMBED_NETWORK || !IsDisabledLegacyDevice(bbs.PathOf(index), disabled))
      entry = index;
  }
  SwapToFront(group.entries, IsEnabledEntry);
}

void NameDevices(const LegacyAssignment& assignment, const BbsInfo& bbs) {
  assignment.option->legacy_devices.clear();
  for (const uint16_t entry : assignment.group.entries) {
    const uint16_t index = BbsIndexOf(entry);
    const std::u16string name = GetLegacyDeviceName(bbs, index);
    assignment.option->legacy_devices.push_back({index, AddLegacySlotName(name, bbs.devices[index])});
  }
}

void DropOptionsWithoutGroup(Order order) {
  std::erase_if(order, [](uint16_t number) {
    const BOOT_OPTION* option = FindBootOption(number);
    return !option || option->EntryCount() == 0;
  });
  BootOptions().StoreOrder(order);
  for (BOOT_OPTION& option : BootOptions().options) {
    if (!Contains(order, option.number)) option.attributes = LOAD_OPTION_HIDDEN;
  }
}

// The number of groups that found their option; nothing when LegacyDevOrder is corrupt.
std::optional<size_t> AttachLegacyGroups(const BbsInfo& bbs) {
  const Order order = BootOptions().StoredOrder();
  uefi::Variable stored;
  if (order.empty() || EFI_ERROR(uefi::ReadVariable(kLegacyDevOrderName, kLegacyDevOrderGuid, stored)))
    return 0;
  auto assignments = MatchLegacyGroups(order, stored.data, bbs);
  if (!assignments) return std::nullopt;

  const auto disabled =
      ParseDisabledDevices(uefi::ReadVariable(kDisabledDevsName, kBootManagerGuid).value_or(ByteVector()));
  for (LegacyAssignment& assignment : *assignments) {
    ReviewEntries(assignment.group, bbs, disabled);
    NameDevices(assignment, bbs);
  }
  std::erase_if(*assignments, [](const LegacyAssignment& a) { return a.group.entries.empty(); });

  uefi::WriteVariable(kLegacyDevOrderName, kLegacyDevOrderGuid, stored.attributes,
                      LayOutLegacyGroups(*assignments));
  DropOptionsWithoutGroup(order);
  return assignments->size();
}

}  // namespace

void BuildBootOptionList() {
  const auto bbs = GetBbsInfo();
  const auto group_count = bbs ? AttachLegacyGroups(*bbs) : std::nullopt;
  if (!group_count) return;
  PublishCount(u"LegacyDev", kLegacyDevOrderGuid, *group_count);
  PublishCount(u"LegacyGroup", kLegacyDevOrderGuid, 0);
}

std::optional<std::vector<LegacyAssignment>> MatchLegacyGroups(std::span<const uint16_t> order,
                                                               ByteSpan image, const BbsInfo& bbs) {
  auto [groups, corrupt] = ParseLegacyOrder(image);
  std::vector<LegacyAssignment> assignments;
  for (const uint16_t number : order) {
    BOOT_OPTION* option = FindBootOption(number);
    if (!option || !option->IsLegacy()) continue;
    const auto match = std::ranges::find_if(
        groups, [&](const auto& group) { return MatchLegacyGroup(*option, group, bbs); });
    if (match != groups.end()) {
      assignments.push_back({option, std::move(*match)});
      groups.erase(match);
    } else if (corrupt) {
      return std::nullopt;
    }
  }
  return assignments;
}

ByteVector LayOutLegacyGroups(std::span<const LegacyAssignment> assignments) {
  ByteWriter image;
  for (const auto& [option, group] : assignments) {
    option->legacy_group_offset = image.size();
    WriteLegacyGroup(image, group);
  }
  return image.Take();
}

std::vector<uefi::DevicePath> ParseDisabledDevices(ByteSpan bytes) {
  std::vector<uefi::DevicePath> paths;
  while (auto path = uefi::DevicePath::Parse(bytes)) {
    bytes = bytes.subspan(path->bytes().size());
    paths.push_back(std::move(*path));
  }
  return paths;
}

}  // namespace post
