#include "post/boot/option_list.h"

#include "engine/core/firmware.h"
#include "engine/upcalls.h"
#include "engine/variables/cache.h"
#include "post/boot/boot_entries.h"
#include "post/boot/drive_names.h"
#include "post/boot/key_options.h"
#include "post/boot/legacy_groups.h"
#include "post/boot/legacy_order_image.h"
#include "post/boot/numbered_variables.h"
#include "post/boot/option_kind.h"
#include "uefi/platform/boot_flow.h"
#include "uefi/platform/setup_variables.h"
#include "uefi/variables.h"

namespace post {
namespace {

void AddOption(const OptionKind& kind, const NumberedVariable& variable) {
  const auto bytes = uefi::ReadVariable(variable.name.c_str(), EFI_GLOBAL_VARIABLE);
  auto option = bytes ? ParseLoadOption(variable.number, *bytes) : std::nullopt;
  if (!option) return;
  option->variable_name = variable.name;

  // Names match in any case, so two variables can claim a number. The standard spelling wins.
  BOOT_OPTION* rival = kind.Find(variable.number);
  if (!rival) {
    kind.options.push_back(std::move(*option));
  } else if (variable.name == kind.VariableName(variable.number)) {
    *rival = std::move(*option);
  }
}

void ReadFirstBootOption() {
  const Order order = BootOptions().CachedOrder();
  if (order.empty()) return;
  if (auto name = FindNumberedVariable(u"Boot", order.front())) {
    AddOption(BootOptions(), {std::move(*name), order.front()});
  }
}

void ReadAllOptions() {
  const auto variables = uefi::ListVariables();
  for (const auto& boot : FindNumberedVariables(variables, u"Boot")) AddOption(BootOptions(), boot);
  for (const auto& driver : FindNumberedVariables(variables, u"Driver")) AddOption(DriverOptions(), driver);
  for (const auto& key : FindNumberedVariables(variables, u"Key")) AddKeyOption(key.name);
}

void AppendDiskSize(BOOT_OPTION& option) {
  const std::u16string size = ProbeBootDevicePath(option.device_path).size_text;
  if (!size.empty()) option.description = WithoutTrailingBlanks(option.description) + size;
}

// A variable that is there but refuses to be read, for the moment or for good, is not gone.
bool IsUnreadable(const OptionKind& kind, uint16_t number) {
  uefi::Variable variable;
  const EFI_STATUS status =
      uefi::ReadVariable(kind.VariableName(number).c_str(), EFI_GLOBAL_VARIABLE, variable);
  return EFI_ERROR(status) && status != EFI_NOT_FOUND;
}

// Names every option once: the active ones as the stored order has them (with those that cannot be read in
// their places), then the new active ones, then the inactive ones.
void RebuildOrder(const OptionKind& kind) {
  Order order;
  const auto add_once = [&order](uint16_t number) {
    if (!Contains(order, number)) order.push_back(number);
  };
  for (const uint16_t number : kind.StoredOrder()) {
    const BOOT_OPTION* option = kind.Find(number);
    if (option ? option->IsActive() : IsUnreadable(kind, number)) add_once(number);
  }
  for (const BOOT_OPTION& option : kind.options) {
    if (option.IsActive()) add_once(option.number);
  }
  for (const BOOT_OPTION& option : kind.options) add_once(option.number);

  kind.SinkHiddenOptions(order);
  kind.StoreOrder(order);
}

void RebuildBootOrder() {
  RebuildOrder(BootOptions());
  BuildBootOptionList();
  PublishCount(u"BootManager", kBootManagerGuid, BootOptions().options.size());
  PublishCount(u"BootNowCount", kBootNowCountGuid, GetBootEntryCount());
  engine::ReloadCachedVariable(engine::kBootOrderVariable);
  engine::ReloadCachedVariable(engine::kLegacyDevOrderVariable);
}

void RebuildDriverOrder() {
  RebuildOrder(DriverOptions());
  PublishCount(u"DriverManager", kDriverManagerGuid, DriverOptions().options.size());
  engine::ReloadCachedVariable(engine::kDriverOrderVariable);
}

}  // namespace

EFI_STATUS ScanLoadOptions() {
  BootLists& lists = BootLists::Current();
  lists.all_options_scanned = false;
  for (const OptionKind* kind : {&lists.boot, &lists.driver}) {
    kind->options.clear();
    kind->deleted.clear();
    kind->disabled_marker = UINT16_MAX;
  }
  if (!engine::LocateUnicodeCollation()) return EFI_NOT_FOUND;
  lists.HotKeyList.clear();

  const bool fast_boot = uefi::ReadVariableAs<uint32_t>(kBootFlowName, kBootFlowGuid) == kBootFlowFastBoot;
  fast_boot ? ReadFirstBootOption() : ReadAllOptions();
  for (BOOT_OPTION& option : lists.BootOptionList) AppendDiskSize(option);
  for (const OptionKind* kind : {&lists.boot, &lists.driver}) {
    while (kind->Find(kind->disabled_marker)) --kind->disabled_marker;
  }
  if (fast_boot) return EFI_SUCCESS;

  lists.all_options_scanned = true;
  RebuildBootOrder();
  RebuildDriverOrder();
  return EFI_SUCCESS;
}

BOOT_OPTION* FindBootOption(uint16_t number) { return BootOptions().Find(number); }

std::u16string_view GetBootOptionDisplayName(const BOOT_OPTION& option) {
  if (!option.IsLegacy()) return option.description;

  // The cached group has the order that setup is editing.
  const auto group = ReadLegacyGroup(engine::GetVariableCopy(engine::kLegacyDevOrderVariable), option);
  if (!group) return option.description;
  const auto first =
      std::ranges::find(option.legacy_devices, group->entries.front(), &LEGACY_DEVICE::bbs_index);
  return first != option.legacy_devices.end() ? first->name : option.legacy_devices.front().name;
}

BOOT_OPTION* CurrentLegacyGroup() {
  const std::optional<uint16_t> group = BootLists::Current().current_legacy_group;
  return group ? FindBootOption(*group) : nullptr;
}

BOOT_OPTION* FindLegacyGroup(size_t n) {
  for (BOOT_OPTION& option : BootOptions().options) {
    if (option.IsLegacy() && !option.IsHidden() && n-- == 0) return &option;
  }
  return nullptr;
}

void SelectLegacyGroup(size_t n) {
  if (const BOOT_OPTION* option = FindLegacyGroup(n))
    BootLists::Current().current_legacy_group = option->number;
}

}  // namespace post

namespace engine {

std::optional<LoadOptionList> ListLoadOptions(LoadOptionKind kind) {
  if (!post::BootLists::Current().all_options_scanned) return std::nullopt;
  const post::OptionKind& source = post::OptionsOf(kind);
  LoadOptionList list{.disabled_marker = source.disabled_marker};
  for (const post::BOOT_OPTION& option : source.options)
    list.options.push_back({option.number, option.attributes, option.variable_name});
  for (const auto& [option, position] : source.deleted)
    list.deleted.push_back({option.number, option.attributes, option.variable_name});
  return list;
}

void SetLoadOptionAttributes(LoadOptionKind kind, uint16_t number, uint32_t attributes) {
  if (post::BOOT_OPTION* option = post::OptionsOf(kind).Find(number)) option->attributes = attributes;
}

std::optional<uint16_t> CurrentLegacyDeviceCount() {
  const post::BOOT_OPTION* option = post::CurrentLegacyGroup();
  if (!option) return std::nullopt;
  return option->legacy_devices.size();
}

}  // namespace engine
