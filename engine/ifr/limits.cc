#include "engine/ifr/limits.h"

#include "uefi/handles.h"
#include "uefi/platform/post_manager.h"
#include "uefi/protocols/simple_text_output.h"

namespace engine {
namespace {

constexpr size_t kVariableLimit = 300;
constexpr size_t kControlLimit = 0xFFFE;
constexpr uint64_t kBoxSeconds = 20;

void ReportEngineLimit(const char16_t* reason) {
  const auto* manager = uefi::Locate<POST_MANAGER_PROTOCOL>();
  EFI_EVENT time_out = nullptr;
  if (manager &&
      !EFI_ERROR(manager->ShowPostTextBox(u" Unrecoverable Error", reason, kBoxSeconds, &time_out)))
    return;
  if (gST->ConOut) gST->ConOut->OutputString(gST->ConOut, reason);
}

}  // namespace

void CheckVariableLimit(size_t variables) {
  if (variables >= kVariableLimit) ReportEngineLimit(u"Reached KVB Maximum supported variables");
}

void CheckControlLimit(size_t controls_of_page) {
  if (controls_of_page >= kControlLimit) ReportEngineLimit(u"Reached KVB Maximum supported Controls");
}

}  // namespace engine
