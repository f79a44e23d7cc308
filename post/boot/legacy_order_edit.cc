// What the variable cache does with LegacyDevOrder: editing it, loading its defaults and saving it.
#include <algorithm>
#include <functional>

#include "engine/upcalls.h"
#include "engine/variables/cache.h"
#include "post/boot/legacy_groups.h"
#include "post/boot/option_kind.h"
#include "post/boot/option_list.h"
#include "uefi/handles.h"
#include "uefi/platform/setup_services.h"
#include "uefi/platform/setup_variables.h"
#include "uefi/variables.h"

namespace post {
namespace {

// Keeps the enabled entries first and the markers last.
void EditEntries(std::vector<uint16_t>& entries, size_t position, uint16_t value) {
  const uint16_t old = entries[position];
  const auto chosen = std::ranges::find(entries, value);
  if (value == old) return;

  if (value == BootOptions().disabled_marker) {
    entries.erase(entries.begin() + position);
    entries.push_back(BootOptions().disabled_marker);
  } else if (old != BootOptions().disabled_marker) {
    if (chosen != entries.end()) *chosen = old;
    entries[position] = value;
  } else if (chosen == entries.end()) {
    *std::ranges::find(entries, BootOptions().disabled_marker) = value;
  } else {
    std::rotate(chosen, chosen + 1, std::find(chosen, entries.end(), BootOptions().disabled_marker));
  }
}

// Turns the group's markers back into the devices they stand for, and collects those devices' paths.
void MarkDisabledDevices(LegacyAssignment& assignment, const BbsInfo& bbs, ByteWriter& disabled_paths) {
  auto& entries = assignment.group.entries;
  std::ranges::replace_if(entries, std::not_fn(IsEnabledEntry), BootOptions().disabled_marker);
  auto slot = entries.begin();
  for (const LEGACY_DEVICE& device : assignment.option->legacy_devices) {
    if (Contains(entries, device.bbs_index)) continue;
    slot = std::find(slot, entries.end(), BootOptions().disabled_marker);
    if (slot == entries.end()) return;
    *slot++ = device.bbs_index | LEGACY_DEV_ORDER_GROUP::kDisabled;
    if (const auto path = bbs.PathOf(device.bbs_index); !path.empty()) disabled_paths.Bytes(path.bytes());
  }
}

// Whether the group lists each of the option's devices once, and nothing else.
bool HoldsDevicesOf(const LEGACY_DEV_ORDER_GROUP& group, const BOOT_OPTION& option) {
  std::vector<uint16_t> listed;
  for (const uint16_t entry : group.entries) listed.push_back(BbsIndexOf(entry));
  std::vector<uint16_t> devices;
  for (const LEGACY_DEVICE& device : option.legacy_devices) devices.push_back(device.bbs_index);
  std::ranges::sort(listed);
  std::ranges::sort(devices);
  return listed == devices;
}

void AnnounceIfChanged(const ByteVector& image) {
  if (uefi::ReadVariable(kLegacyDevOrderName, kLegacyDevOrderGuid) != image)
    uefi::Announce(kBootOrderChangedGuid);
}

}  // namespace
}  // namespace post

namespace engine {

using namespace post;

std::optional<ByteVector> UpdateLegacyDevOrderEntry(uint16_t value, size_t offset) {
  ByteVector image = GetVariableCopy(kLegacyDevOrderVariable);
  const BOOT_OPTION* option = CurrentLegacyGroup();
  auto group = option ? ReadLegacyGroup(image, *option) : std::nullopt;
  if (!group) return std::nullopt;

  const size_t first_entry = option->legacy_group_offset + LEGACY_DEV_ORDER_GROUP::kHeaderSize;
  const size_t position = (offset - first_entry) / sizeof(uint16_t);
  if (offset < first_entry || position >= group->entries.size()) return image;
  EditEntries(group->entries, position, value);
  uefi::StoreBytes(image, first_entry, ElementBytes(group->entries));
  return image;
}

void SyncLegacyDevOrder(ByteVector& current, ByteSpan defaults) {
  const auto bbs = GetBbsInfo();
  const Order order = BootOptions().StoredOrder();
  if (!bbs || order.empty() || !std::ranges::all_of(order, FindBootOption)) return;
  const auto found = MatchLegacyGroups(order, defaults, *bbs);
  if (!found) return;

  // Defaults written for other devices than those scanned would leave a group that no save can store,
  // so such an option, and one without defaults, keeps the group that it has.
  std::vector<LegacyAssignment> assignments;
  for (const uint16_t number : order) {
    BOOT_OPTION* option = FindBootOption(number);
    if (option->legacy_devices.empty()) continue;
    const auto default_group = std::ranges::find(*found, option, &LegacyAssignment::option);
    auto group = default_group != found->end() && HoldsDevicesOf(default_group->group, *option)
                     ? std::optional(default_group->group)
                     : ReadLegacyGroup(current, *option);
    if (!group) return;
    assignments.push_back({option, std::move(*group)});
  }
  current = LayOutLegacyGroups(assignments);
  AnnounceIfChanged(current);
}

SaveBatch::Ticket SaveLegacyDevOrder(SaveBatch& batch, ByteVector& cached) {
  const auto bbs = GetBbsInfo();
  if (!bbs) return std::nullopt;

  // The groups follow the order that this save stores, and are stored only with it.
  const SaveBatch::Ticket order_write = batch.Find(BootOptions().order_name, EFI_GLOBAL_VARIABLE);
  const Order order = order_write ? U16Elements(batch.Data(order_write)) : BootOptions().StoredOrder();
  std::vector<LegacyAssignment> assignments;
  for (const uint16_t number : order) {
    BOOT_OPTION* option = FindBootOption(number);
    if (!option || option->legacy_devices.empty()) continue;
    auto group = ReadLegacyGroup(cached, *option);
    // Storing the other groups alone would lose this one for good. Groups that were edited fail the save,
    // which then writes nothing, least of all the BootOrder that they follow.
    if (!group && IsVariableEdited(kLegacyDevOrderVariable)) return batch.Halt(EFI_VOLUME_CORRUPTED);
    if (!group) return batch.Failed(EFI_VOLUME_CORRUPTED);
    assignments.push_back({option, std::move(*group)});
  }
  if (assignments.empty()) return std::nullopt;
  cached = LayOutLegacyGroups(assignments);

  ByteWriter disabled_paths;
  for (LegacyAssignment& assignment : assignments) MarkDisabledDevices(assignment, *bbs, disabled_paths);
  ByteVector image = LayOutLegacyGroups(assignments);
  AnnounceIfChanged(image);

  uefi::Variable stored;
  const bool exists = !EFI_ERROR(uefi::ReadVariable(kLegacyDevOrderName, kLegacyDevOrderGuid, stored));
  const SaveBatch::Ticket write =
      batch.Write(kLegacyDevOrderName, kLegacyDevOrderGuid,
                  exists ? stored.attributes : uefi::kPersistentRuntime, std::move(image));
  batch.Write(kDisabledDevsName, kBootManagerGuid, uefi::kPersistent, disabled_paths.Take());
  return write;
}

}  // namespace engine
