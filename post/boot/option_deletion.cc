#include "post/boot/option_deletion.h"

#include "engine/core/driver_instance.h"
#include "engine/core/firmware.h"
#include "engine/variables/cache.h"
#include "post/boot/boot_entries.h"
#include "post/boot/option_kind.h"
#include "post/boot/option_list.h"
#include "uefi/handles.h"

namespace post {
namespace {

EFI_STATUS TakeOutOption(const OptionKind& kind, uint16_t number) {
  if (!uefi::Locate<POST_MANAGER_PROTOCOL>()) return EFI_NOT_FOUND;
  const auto option = std::ranges::find(kind.options, number, &BOOT_OPTION::number);
  Order order = kind.CachedOrder();
  if (option == kind.options.end() || order.empty() || kind.order_variable >= engine::CurrentCache().size()) {
    return EFI_NOT_FOUND;
  }
  if (option->IsLegacy()) return EFI_UNSUPPORTED;

  kind.deleted.push_back({std::move(*option), static_cast<size_t>(option - kind.options.begin())});
  kind.options.erase(option);

  // A disabled option has a marker in its place.
  auto position = std::ranges::find(order, number);
  if (position == order.end()) position = std::ranges::find(order, kind.disabled_marker);
  if (position != order.end()) order.erase(position);
  order.resize(std::min(order.size(), kind.options.size()));
  kind.SinkHiddenOptions(order);
  engine::CurrentCache()[kind.order_variable] = ToVector(ElementBytes(order));
  return EFI_SUCCESS;
}

EFI_STATUS CacheCount(uint32_t variable, uint16_t count) {
  return engine::WriteVariableValue(variable, 0, BytesOf(count));
}

}  // namespace

EFI_STATUS DeleteBootOption(uint16_t number) {
  EFI_STATUS status = TakeOutOption(BootOptions(), number);
  if (EFI_ERROR(status)) return status;
  CacheCount(engine::kBootOptionCountVariable, BootOptions().options.size());
  status = CacheCount(engine::kBootEntryCountVariable, GetBootEntryCount());
  if (!EFI_ERROR(status)) engine::ShowNotice(u"SUCCESS", u"Boot Option Deleted Successfully");
  return status;
}

EFI_STATUS DeleteDriverOption(uint16_t number) {
  EFI_STATUS status = TakeOutOption(DriverOptions(), number);
  if (EFI_ERROR(status)) return status;
  status = CacheCount(engine::kDriverOptionCountVariable, DriverOptions().options.size());
  if (!EFI_ERROR(status)) engine::ShowNotice(u"SUCCESS", u"Driver Deleted Successfully");
  return status;
}

}  // namespace post

namespace engine {

void ForgetDeletedLoadOption(LoadOptionKind kind, uint16_t number) {
  std::erase_if(post::OptionsOf(kind).deleted,
                [&](const auto& deleted) { return deleted.option.number == number; });
}

void RestoreDeletedLoadOptions() {
  for (const post::OptionKind* kind : {&post::BootOptions(), &post::DriverOptions()}) {
    for (; !kind->deleted.empty(); kind->deleted.pop_back()) {
      auto& [option, position] = kind->deleted.back();
      kind->options.insert(kind->options.begin() + std::min(position, kind->options.size()),
                           std::move(option));
    }
  }
}

}  // namespace engine
