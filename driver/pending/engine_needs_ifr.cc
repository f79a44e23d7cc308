// Temporary stand-ins for the forms parser.
#include "engine/ifr/conditions.h"
#include "engine/ifr/config_routing.h"
#include "engine/ifr/config_string.h"
#include "engine/ifr/form_sets.h"
#include "engine/ifr/notifications.h"
#include "engine/ifr/parse_pass.h"
#include "engine/ifr/question.h"

namespace engine {

[[gnu::weak]] bool CheckNoSubmitConditions() { return false; }
[[gnu::weak]] bool IsDirectNvramVariable(size_t, const VARIABLE_RECORD&) { return true; }
[[gnu::weak]] EFI_STATUS ExtractConfigValue(const VARIABLE_RECORD&, size_t, size_t, std::vector<uint8_t>&) {
  return EFI_UNSUPPORTED;
}
[[gnu::weak]] EFI_STATUS RouteConfigValue(const VARIABLE_RECORD&, std::span<const uint8_t>) {
  return EFI_UNSUPPORTED;
}
[[gnu::weak]] void AppendOffsetWidth(std::u16string&, size_t, size_t) {}
[[gnu::weak]] std::u16string BufferToHexString(std::span<const uint8_t>) { return {}; }
[[gnu::weak]] EFI_STATUS ApplyConfigBlocks(std::u16string_view, std::span<uint8_t>, size_t) {
  return EFI_UNSUPPORTED;
}
[[gnu::weak]] std::optional<FormsPackage> GetFormSetFromHandle(EFI_HII_HANDLE) { return std::nullopt; }
[[gnu::weak]] void DiscardHiiNotifyQueue() {}
[[gnu::weak]] void PurgeHiddenPages() {}
[[gnu::weak]] EFI_STATUS ParseDynamicFormSets() { return EFI_SUCCESS; }
[[gnu::weak]] void FreeDynamicPages() {}
[[gnu::weak]] bool IsQuestion(IfrOp) { return false; }
[[gnu::weak]] size_t GetQuestionWidth(IfrOp) { return 0; }
[[gnu::weak]] size_t GetControlValueWidth(const CONTROL_RECORD&) { return 0; }
[[gnu::weak]] size_t GetControlStorageWidth(const CONTROL_RECORD&) { return 0; }
[[gnu::weak]] bool IsPasswordEncoded(const CONTROL_RECORD&) { return false; }

}  // namespace engine
