#include "engine/variables/load_order.h"

#include <algorithm>

#include "engine/variables/cache.h"
#include "engine/variables/numbered_variables.h"
#include "uefi/handles.h"
#include "uefi/variables.h"

namespace engine {
namespace {

using Order = std::vector<uint16_t>;

constexpr uint32_t kActive = 0x1;
constexpr uint32_t kHidden = 0x8;

bool Contains(const Order& order, uint16_t number) {
  return std::find(order.begin(), order.end(), number) != order.end();
}

const LoadOptionState* FindIn(const std::vector<LoadOptionState>& options, uint16_t number) {
  const auto option = std::find_if(options.begin(), options.end(),
                                   [&](const LoadOptionState& each) { return each.number == number; });
  return option == options.end() ? nullptr : &*option;
}

const LoadOptionState* FindOption(const LoadOptionList& list, uint16_t number) {
  return FindIn(list.options, number);
}

bool IsDisabled(const LoadOptionState& option) { return !(option.attributes & (kActive | kHidden)); }

// The options behind the position move up, and the marker takes the place of the last. Hidden ones stay put.
void DisablePosition(const LoadOptionList& list, Order& order, size_t position) {
  for (size_t next = position + 1; next < order.size(); ++next) {
    const LoadOptionState* option = FindOption(list, order[next]);
    if (option && (option->attributes & kHidden)) continue;
    order[position] = order[next];
    position = next;
  }
  order[position] = list.disabled_marker;
}

// The option becomes the last of the enabled ones.
void EnableOption(Order& order, uint16_t number, uint16_t marker) {
  const auto place = std::find(order.begin(), order.end(), number);
  if (place == order.end()) {
    *std::find(order.begin(), order.end(), marker) = number;
  } else {
    std::rotate(place, place + 1, std::find(place, order.end(), marker));
  }
}

void MarkDisabledOptions(const LoadOptionList& list, MutableByteSpan bytes) {
  Order order = U16Elements(bytes);
  for (uint16_t& number : order) {
    const LoadOptionState* option = FindOption(list, number);
    if (option && IsDisabled(*option)) number = list.disabled_marker;
  }
  uefi::StoreBytes(bytes, 0, ElementBytes(order));
}

// A legacy device is disabled when the high byte of its entry is set.
void MarkDisabledDevices(uint16_t marker, MutableByteSpan image) {
  for (const ByteSpan group : LegacyGroups(image)) {
    const ByteSpan entries = group.subspan(kLegacyGroupHeaderSize);
    Order devices = U16Elements(entries);
    std::replace_if(
        devices.begin(), devices.end(), [](uint16_t entry) { return entry > UINT8_MAX; }, marker);
    uefi::StoreBytes(image, entries.data() - image.data(), ElementBytes(devices));
  }
}

// Names every option once. The cached order need not: it may come from defaults made for other options.
Order CompleteOrder(const LoadOptionList& list, const Order& cached) {
  Order order;
  const auto place_next = [&](auto is_wanted) {
    for (const LoadOptionState& option : list.options) {
      if (!is_wanted(option) || Contains(order, option.number)) continue;
      order.push_back(option.number);
      return true;
    }
    return false;
  };

  for (const uint16_t number : cached) {
    place_next([&](const LoadOptionState& option) {
      return number == list.disabled_marker ? IsDisabled(option) : option.number == number;
    });
  }
  while (place_next(IsDisabled) || place_next([](const LoadOptionState&) { return true; })) continue;
  return order;
}

const char16_t* OptionPrefix(LoadOptionKind kind) {
  return kind == LoadOptionKind::kBoot ? u"Boot" : u"Driver";
}

const char16_t* OrderName(LoadOptionKind kind) {
  return kind == LoadOptionKind::kBoot ? u"BootOrder" : u"DriverOrder";
}

Order StoredOrder(LoadOptionKind kind) {
  return U16Elements(uefi::ReadVariable(OrderName(kind), EFI_GLOBAL_VARIABLE).value_or(ByteVector()));
}

// A driver, or a program started from setup, may have added options since the scan. They keep their places.
void KeepUnlistedOptions(LoadOptionKind kind, const LoadOptionList& list, Order& order) {
  const Order stored = StoredOrder(kind);
  for (size_t position = 0; position < stored.size(); ++position) {
    const uint16_t number = stored[position];
    if (Contains(order, number) || FindIn(list.deleted, number)) continue;
    // Under the name that its writer chose, which may have its digits in lower case.
    if (!FindNumberedVariable(OptionPrefix(kind), number)) continue;
    order.insert(order.begin() + std::min(position, order.size()), number);
  }
}

// `edited`: the attributes differ from those in the list. An option whose variable has gone since the scan
// needs no write, unless the user changed it.
SaveBatch::Ticket QueueAttributes(SaveBatch& batch, const LoadOptionState& option, bool edited) {
  std::u16string name = option.variable_name;
  uefi::Variable stored;
  const EFI_STATUS status = uefi::ReadVariable(name.c_str(), EFI_GLOBAL_VARIABLE, stored);
  if (status == EFI_NOT_FOUND && !edited) return std::nullopt;
  if (EFI_ERROR(status)) return batch.Failed(status);
  if (ByteReader(stored.data).U32() == option.attributes) return std::nullopt;
  if (!uefi::StoreBytes(stored.data, 0, BytesOf(option.attributes))) return std::nullopt;
  return batch.Write(std::move(name), EFI_GLOBAL_VARIABLE, uefi::kPersistentRuntime, std::move(stored.data));
}

SaveBatch::Ticket QueueOrder(SaveBatch& batch, LoadOptionKind kind, const Order& order) {
  if (StoredOrder(kind) == order) return std::nullopt;
  if (kind == LoadOptionKind::kBoot) uefi::Announce(kBootOrderChangedGuid);
  return batch.Write(OrderName(kind), EFI_GLOBAL_VARIABLE, uefi::kPersistentRuntime,
                     ToVector(ElementBytes(order)));
}

}  // namespace

std::optional<LoadOptionKind> LoadOrderKind(uint32_t index) {
  if (index == kBootOrderVariable) return LoadOptionKind::kBoot;
  if (index == kDriverOrderVariable) return LoadOptionKind::kDriver;
  return std::nullopt;
}

bool IsOrderVariable(uint32_t index) { return LoadOrderKind(index) || index == kLegacyDevOrderVariable; }

std::optional<ByteVector> EditLoadOrderEntry(const LoadOptionList& list, ByteSpan bytes, size_t position,
                                             uint16_t number) {
  Order order = U16Elements(bytes);
  order.resize(std::max(order.size(), list.options.size()), list.disabled_marker);
  if (position >= order.size()) return std::nullopt;

  const uint16_t old_number = order[position];
  if (number == old_number) return ToVector(ElementBytes(order));
  if (number == list.disabled_marker) {
    DisablePosition(list, order, position);
  } else if (old_number == list.disabled_marker) {
    EnableOption(order, number, list.disabled_marker);
  } else {
    std::replace(order.begin(), order.end(), number, old_number);
    order[position] = number;
  }
  return ToVector(ElementBytes(order));
}

void MarkDisabledEntries(uint32_t index, MutableByteSpan bytes) {
  if (const auto kind = LoadOrderKind(index)) {
    if (const auto list = ListLoadOptions(*kind)) MarkDisabledOptions(*list, bytes);
  } else if (index == kLegacyDevOrderVariable) {
    if (const auto list = ListLoadOptions(LoadOptionKind::kBoot))
      MarkDisabledDevices(list->disabled_marker, bytes);
  }
}

SaveBatch::Ticket SaveLoadOrder(SaveBatch& batch, LoadOptionKind kind, ByteSpan cached) {
  auto list = ListLoadOptions(kind);
  // An order that was never loaded says nothing, least of all that every option is disabled.
  if (!list || (cached.empty() && !list->options.empty())) return std::nullopt;

  const Order enabled = U16Elements(cached);
  for (LoadOptionState& option : list->options) {
    const uint32_t listed = option.attributes;
    if (!(option.attributes & kHidden)) {
      option.attributes = (option.attributes & ~kActive) | (Contains(enabled, option.number) ? kActive : 0);
    }
    // The list follows storage, or discarding the edits would not undo one that could not be written.
    const SaveBatch::Ticket write = QueueAttributes(batch, option, option.attributes != listed);
    batch.Then([&batch, write, kind, number = option.number, attributes = option.attributes] {
      const EFI_STATUS status = batch.Status(write);
      if (!EFI_ERROR(status)) SetLoadOptionAttributes(kind, number, attributes);
      return status;
    });
  }

  Order order = CompleteOrder(*list, enabled);
  KeepUnlistedOptions(kind, *list, order);
  const SaveBatch::Ticket write = QueueOrder(batch, kind, order);
  batch.Then([&batch, write] { return batch.Status(write); });
  return write;
}

void EraseDeletedLoadOptions(SaveBatch& batch, LoadOptionKind kind, SaveBatch::Ticket order_write) {
  const auto list = ListLoadOptions(kind);
  if (!list) return;

  const Order stored = StoredOrder(kind);
  for (const LoadOptionState& deleted : list->deleted) {
    if (Contains(stored, deleted.number) && !order_write) continue;  // It waits for an order without it.
    const SaveBatch::Ticket write = batch.Delete(deleted.variable_name, EFI_GLOBAL_VARIABLE, order_write);
    batch.Then([&batch, write, kind, number = deleted.number] {
      // When the new order could not be written, the option is still named by the old one.
      if (batch.Skipped(write)) return EFI_SUCCESS;
      const EFI_STATUS status = batch.Status(write);
      if (EFI_ERROR(status) && status != EFI_NOT_FOUND) return status;
      ForgetDeletedLoadOption(kind, number);
      return EFI_SUCCESS;
    });
  }
}

std::vector<ByteSpan> LegacyGroups(ByteSpan image) {
  std::vector<ByteSpan> groups;
  for (;;) {
    // The length counts itself and the devices.
    const size_t size = sizeof(uint32_t) + ByteReader(image).Skip(sizeof(uint32_t)).U16();
    if (size < kLegacyGroupHeaderSize || size > image.size()) return groups;
    groups.push_back(image.first(size));
    image = image.subspan(size);
  }
}

void RestoreLegacyDeviceCount() {
  if (const auto count = CurrentLegacyDeviceCount())
    WriteVariableValue(kLegacyDeviceCountVariable, 0, BytesOf(*count));
}

}  // namespace engine
