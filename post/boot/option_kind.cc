#include "post/boot/option_kind.h"

#include "engine/strings/format.h"
#include "engine/variables/cache.h"
#include "post/boot/option_list.h"
#include "uefi/variables.h"

namespace post {

const OptionKind& BootOptions() { return BootLists::Current().boot; }
const OptionKind& DriverOptions() { return BootLists::Current().driver; }

BOOT_OPTION* OptionKind::Find(uint16_t number) const {
  const auto found = std::ranges::find(options, number, &BOOT_OPTION::number);
  return found == options.end() ? nullptr : &*found;
}

std::u16string OptionKind::VariableName(uint16_t number) const {
  return engine::FormatText(name_format, number);
}

Order OptionKind::StoredOrder() const {
  return U16Elements(uefi::ReadVariable(order_name, EFI_GLOBAL_VARIABLE).value_or(ByteVector()));
}

void OptionKind::StoreOrder(const Order& order) const {
  uefi::WriteVariable(order_name, EFI_GLOBAL_VARIABLE, uefi::kPersistentRuntime, ElementBytes(order));
}

Order OptionKind::CachedOrder() const { return U16Elements(engine::GetVariableCopy(order_variable)); }

void OptionKind::SinkHiddenOptions(Order& order) const {
  SwapToFront(order, [this](uint16_t number) {
    const BOOT_OPTION* option = Find(number);
    return !option || !option->IsHidden();
  });
}

}  // namespace post
