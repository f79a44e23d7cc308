#include "engine/browser/callbacks.h"
#include "engine/browser/refresh.h"
#include "engine/core/firmware.h"
#include "engine/strings/hii_strings.h"
#include "engine/upcalls.h"
#include "engine/variables/cache.h"

namespace engine {

[[gnu::weak]] void SetPageDefaults(const PAGE_RECORD&, uint32_t) {}
[[gnu::weak]] void ResizeVariableCaches() {}
[[gnu::weak]] void ReloadCachedVariable(uint32_t) {}
[[gnu::weak]] EFI_STATUS ReadVariableValue(uint32_t, size_t, std::span<uint8_t>, bool) {
  return EFI_UNSUPPORTED;
}
[[gnu::weak]] std::optional<uint64_t> ReadVariableNumber(uint32_t, size_t, size_t, bool) { return {}; }
[[gnu::weak]] EFI_STATUS WriteVariableNumber(uint32_t, size_t, size_t, uint64_t) { return EFI_UNSUPPORTED; }
[[gnu::weak]] EFI_UNICODE_COLLATION_PROTOCOL* LocateUnicodeCollation() { return nullptr; }
[[gnu::weak]] EFI_STATUS ShowNotice(const std::u16string&, const std::u16string&) { return EFI_UNSUPPORTED; }
[[gnu::weak]] std::optional<std::u16string> GetHiiString(EFI_HII_HANDLE, EFI_STRING_ID, std::string_view) {
  return {};
}
[[gnu::weak]] std::u16string OwnString(EFI_STRING_ID) { return {}; }
[[gnu::weak]] EFI_STATUS OnRefreshEventGroup(const CONTROL_RECORD&) { return EFI_UNSUPPORTED; }
[[gnu::weak]] DriverCall::DriverCall(EFI_HII_HANDLE, uint32_t) {}
[[gnu::weak]] DriverCall::~DriverCall() {}
[[gnu::weak]] void GotoForm(size_t) {}
[[gnu::weak]] void RebindFormNodes() {}
[[gnu::weak]] void BuildMenuTree(size_t, size_t) {}
[[gnu::weak]] size_t ShownPageIndex() { return 0; }
[[gnu::weak]] void DropPageTab(const PAGE_RECORD&) {}

}  // namespace engine
