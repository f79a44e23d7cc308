// Ctrl+P at POST, which asks for the management engine's own setup (MEBX).
#include <utility>

#include "engine/strings/hii_strings.h"
#include "post/manager/post_manager.h"
#include "post/platform/board_members.h"
#include "post/platform/post_members.h"
#include "post/platform/stored_setup.h"
#include "strings/post.h"
#include "uefi/event.h"
#include "uefi/handles.h"
#include "uefi/platform/management_engine.h"
#include "uefi/platform/setup_variables.h"
#include "uefi/protocols/console_control.h"
#include "uefi/protocols/simple_text_input_ex.h"

namespace post {
namespace {

using Keyboard = EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL;

constexpr EFI_KEY_DATA kMebxKeys[] = {
    {{SCAN_NULL, u'P'}, {EFI_SHIFT_STATE_VALID | EFI_RIGHT_CONTROL_PRESSED}},
    {{SCAN_NULL, u'P'}, {EFI_SHIFT_STATE_VALID | EFI_LEFT_CONTROL_PRESSED}},
    {{SCAN_NULL, u'p'}, {EFI_SHIFT_STATE_VALID | EFI_RIGHT_CONTROL_PRESSED}},
    {{SCAN_NULL, u'p'}, {EFI_SHIFT_STATE_VALID | EFI_LEFT_CONTROL_PRESSED}},
};

bool IsMebxAvailable() {
  const auto settings = ReadPaddedVariable(u"MeSetup", kMeSetupGuid, kSetupSize);
  auto* host = uefi::Locate<ME_HOST_INTERFACE_PROTOCOL>();
  if (!settings || (*settings)[kMeFirmwareKind] != kMeFirmwareWithMebx || !host) return false;
  uint32_t mode = ME_HOST_INTERFACE_PROTOCOL::kFailedMode;
  host->GetOperatingMode(&mode);
  return mode == ME_HOST_INTERFACE_PROTOCOL::kNormalMode;
}

ME_CONFIG_BLOCK* FindGuidedEntry(ME_POLICY_PROTOCOL& policy) {
  const MutableByteSpan table = {reinterpret_cast<uint8_t*>(&policy), policy.total_size};
  size_t offset = sizeof(policy);
  for (size_t i = 0; i < policy.block_count && offset + sizeof(ME_CONFIG_BLOCK) <= table.size(); ++i) {
    const auto header = ByteReader(table.subspan(offset)).Read<ME_BLOCK_HEADER>();
    if (header.name == ME_CONFIG_BLOCK::kName) return reinterpret_cast<ME_CONFIG_BLOCK*>(&table[offset]);
    offset += header.length;
  }
  return nullptr;
}

// Null unless the console shows graphics.
EFI_CONSOLE_CONTROL_PROTOCOL* GraphicsConsole() {
  auto* control = uefi::Locate<EFI_CONSOLE_CONTROL_PROTOCOL>();
  auto mode = EfiConsoleControlScreenText;
  if (control) control->GetMode(control, &mode, nullptr, nullptr);
  return mode == EfiConsoleControlScreenGraphics ? control : nullptr;
}

void RestoreGraphicsAfterMebx(EFI_CONSOLE_CONTROL_PROTOCOL* control) {
  BoardMembers::Current().mebx_left = uefi::Event::InGroup(MEBX_EXIT_GROUP, [control] {
    control->SetMode(control, EfiConsoleControlScreenGraphics);
    BoardMembers::Current().mebx_left.Close();
  });
}

// Runs inside the keyboard driver's walk of its notifications, which a withdrawal from here would leave in
// freed memory: the keys are withdrawn once it has returned, and the strokes that it announces meanwhile ask
// for nothing more.
EFI_STATUS EFIAPI OnMebxHotKey(EFI_KEY_DATA*) {
  auto* policy = uefi::Locate<ME_POLICY_PROTOCOL>();
  ME_CONFIG_BLOCK* config = policy ? FindGuidedEntry(*policy) : nullptr;
  if (!config) return EFI_NOT_FOUND;
  if (config->flags & ME_CONFIG_BLOCK::kMebxRequested) return EFI_SUCCESS;
  BoardMembers::Current().mebx_withdrawal.Signal();
  config->flags |= ME_CONFIG_BLOCK::kMebxRequested;
  ShowPostMessage(engine::OwnString(STR_MEBX_ENTERING).c_str());
  if (auto* control = GraphicsConsole()) {
    control->SetMode(control, EfiConsoleControlScreenText);
    RestoreGraphicsAfterMebx(control);
  }
  return EFI_SUCCESS;
}

void RegisterMebxKeys(EFI_HANDLE handle) {
  auto* keyboard = uefi::Get<Keyboard>(handle);
  if (!keyboard) return;
  for (const EFI_KEY_DATA& key : kMebxKeys) {
    void* notification = nullptr;
    if (!EFI_ERROR(keyboard->RegisterKeyNotify(keyboard, &key, OnMebxHotKey, &notification))) {
      BoardMembers::Current().mebx_keys.push_back({handle, notification});
    }
  }
}

}  // namespace

bool OfferMebxHotKey() {
  auto* policy = IsMebxAvailable() ? uefi::Locate<ME_POLICY_PROTOCOL>() : nullptr;
  const ME_CONFIG_BLOCK* config = policy ? FindGuidedEntry(*policy) : nullptr;
  if (!config) return false;

  if (config->flags & ME_CONFIG_BLOCK::kMebxRequested) {
    if (auto* control = GraphicsConsole()) RestoreGraphicsAfterMebx(control);
  } else {
    BoardMembers::Current().mebx_withdrawal = uefi::Event::Plain(WithdrawMebxHotKey);
    for (const EFI_HANDLE handle : uefi::HandlesWith<Keyboard>()) RegisterMebxKeys(handle);
    ShowPostMessage(engine::OwnString(STR_MEBX_OFFER).c_str());
  }
  return false;
}

void WithdrawMebxHotKey() {
  for (const auto& [handle, notification] : std::exchange(BoardMembers::Current().mebx_keys, {})) {
    if (auto* keyboard = uefi::Get<Keyboard>(handle)) keyboard->UnregisterKeyNotify(keyboard, notification);
  }
}

}  // namespace post
