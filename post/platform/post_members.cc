#include "post/platform/post_members.h"

#include <optional>

#include "engine/core/globals.h"
#include "uefi/bytes.h"
#include "uefi/event.h"
#include "uefi/handles.h"
#include "uefi/platform/post_interface.h"
#include "uefi/protocols/simple_text_input.h"

namespace post {
namespace {

struct EFI_HOB_GENERIC_HEADER {
  static constexpr uint16_t kGuidExtension = 0x0004;
  static constexpr uint16_t kEndOfList = 0xFFFF;

  uint16_t HobType;
  uint16_t HobLength;
  uint32_t Reserved;
};

// The data of the first hand-off block with that name.
std::optional<ByteSpan> FindGuidHob(const EFI_GUID& name) {
  using Header = EFI_HOB_GENERIC_HEADER;
  for (const auto* hob = static_cast<const uint8_t*>(engine::HobList); hob;) {
    const auto header = ByteReader({hob, sizeof(Header)}).Read<Header>();
    if (header.HobType == Header::kEndOfList || header.HobLength < sizeof(Header)) break;
    ByteReader in({hob, header.HobLength});
    if (header.HobType == Header::kGuidExtension && in.Skip(sizeof(Header)).Guid() == name) return in.Rest();
    hob += header.HobLength;
  }
  return std::nullopt;
}

uefi::Event console_input_arrived;

void WaitForConsoleIn() {
  if (console_input_arrived) return;
  console_input_arrived = uefi::Event::OnProtocol(EFI_SIMPLE_TEXT_INPUT_PROTOCOL::kGuid, [] {
    if (!gST->ConIn) return;
    console_input_arrived.Close();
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
  const auto request = FindGuidHob(SETUP_REQUEST_HOB);
  if (request && ByteReader(*request).U8() != 0) engine::EnterSetupRequested = true;
}

}  // namespace post
