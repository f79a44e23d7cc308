#include "post/platform/post_members.h"

#include "engine/core/driver_instance.h"
#include "post/platform/board_members.h"
#include "uefi/bytes.h"
#include "uefi/event.h"
#include "uefi/handles.h"
#include "uefi/hob.h"
#include "uefi/platform/post_interface.h"
#include "uefi/protocols/simple_text_input.h"

namespace post {
namespace {

void WaitForConsoleIn() {
  uefi::Event& arrived = BoardMembers::Current().console_input_arrived;
  if (arrived) return;
  arrived = uefi::Event::OnProtocol(EFI_SIMPLE_TEXT_INPUT_PROTOCOL::kGuid, [] {
    if (!gST->ConIn) return;
    BoardMembers::Current().console_input_arrived.Close();
    SignalPostConsoleReady();
  });
}

}  // namespace

void SignalPostConsoleReady() {
  if (gST->ConIn) {
    uefi::SignalEventGroup(POST_CONSOLE_READY_GROUP);
  } else {
    WaitForConsoleIn();
  }
}

void CallPostKeyCheck() {
  if (auto* platform = uefi::Locate<POST_KEY_CHECK_PROTOCOL>()) platform->CheckKeys(platform, 0);
}

void CheckSetupRequestHob() {
  const auto request = uefi::FindGuidHob(engine::Handles().hob_list, SETUP_REQUEST_HOB);
  if (request && ByteReader(*request).U8() != 0) engine::SetEnterSetupRequested(true);
}

}  // namespace post
