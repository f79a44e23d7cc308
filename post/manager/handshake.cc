#include "post/manager/handshake.h"

#include "engine/browser/setup_entry.h"
#include "engine/core/driver_instance.h"
#include "engine/core/hooks.h"
#include "engine/strings/hii_strings.h"
#include "engine/strings/languages.h"
#include "engine/upcalls.h"
#include "engine/variables/cache.h"
#include "engine/variables/defaults.h"
#include "engine/variables/save_record.h"
#include "post/boot/launch.h"
#include "post/boot/legacy_bios.h"
#include "post/boot/legacy_order_image.h"
#include "post/boot/option_kind.h"
#include "post/boot/option_list.h"
#include "post/manager/boot_flow.h"
#include "post/manager/console_keyboards.h"
#include "post/manager/post_manager.h"
#include "post/manager/post_notices.h"
#include "post/manager/post_pass.h"
#include "post/security/setup_passwords.h"
#include "post/upcalls.h"
#include "strings/post.h"
#include "uefi/event.h"
#include "uefi/handles.h"
#include "uefi/hardware.h"
#include "uefi/platform/boot_flow.h"
#include "uefi/platform/post_interface.h"
#include "uefi/platform/setup_variables.h"
#include "uefi/platform/tool_variables.h"
#include "uefi/protocols/simple_text_input.h"
#include "uefi/protocols/simple_text_output.h"
#include "uefi/reset.h"
#include "uefi/scope.h"
#include "uefi/variables.h"

namespace post {
namespace {

using engine::AccessLevel;
using engine::CallHook;
using engine::State;

constexpr uint16_t kDefaultTimeoutSeconds = 10;
constexpr uint16_t kNoTimeout = 0xFFFF;
constexpr uint64_t kTick = uefi::Milliseconds(100);
constexpr uint16_t kLongestExactTimeout = 6552;  // seconds; all longer ones are kLongestWait
constexpr uint64_t kLongestWait = 0xFFFE * kTick;
constexpr uint64_t kLeastWaitForALateKeyboard = uefi::Seconds(3);

void CheckPostKeys() { CallHook(engine::HOOK_CHECK_POST_KEYS); }

EFI_STATUS LeaveBootFlowHandshake(EFI_STATUS status) {
  SetBootFlowId(0);
  --PostPass::Current().HandshakeDepth;
  StoreBootFlow(0);
  return status;
}

// A fast boot gives the keyboard driver no time, so a key that the controller holds earns it a second.
void CatchKeyDuringFastBoot() {
  constexpr uint16_t kKeyboardStatusPort = 0x64;
  constexpr uint8_t kOutputBufferFull = 0x01;
  constexpr uint16_t kPostCodePort = 0x80;
  constexpr size_t kOneSecond = 1'000'000;
  if (State().EnterSetupRequested || ReadStoredBootFlow() != kBootFlowFastBoot) return;
  if (!(uefi::ReadPort<uint8_t>(kKeyboardStatusPort) & kOutputBufferFull)) return;

  uefi::Event poll = uefi::Event::Timer(CheckPostKeys);
  poll.StartPeriodic(kTick);
  uefi::WritePort(kPostCodePort, uefi::ReadPort<uint8_t>(kKeyboardStatusPort));
  gBS->Stall(kOneSecond);
  CheckPostKeys();
}

void FinishPost() {
  // A save that the power cut short is finished before anything reads its stores, and the board's drivers,
  // which have read them already, start again.
  if (engine::RollForwardInterruptedSave()) uefi::ResetAndWait(EfiResetCold);
  if (uefi::ReadVariableAs<uint8_t>(kWizardRaidFlagName, kBoardMakerGuid).value_or(0) != 0) {
    SetBootFlowId(kBootFlowRaidWizard);
  }
  CallHook(engine::HOOK_HANDSHAKE_START);
  engine::EnsurePostConsole();
  if (engine::CurrentCache().empty()) engine::InitVariableCache();
  engine::StopPostHotKeyTimer();
  CatchKeyDuringFastBoot();

  // Whatever the caller's priority was, setup and the loaders need the lowest.
  gBS->RaiseTPL(TPL_HIGH_LEVEL);
  gBS->RestoreTPL(TPL_APPLICATION);

  ScanLoadOptions();
  engine::InitLanguageList();
  engine::UpdateVersionString();
  SetPostState(POST_STATE::kHandshake);
}

// How long to wait for a hot key; nothing stands for ever.
std::optional<uint64_t> ReadKeyWaitTime() {
  const ByteVector stored = engine::GetSetupVariable(engine::kTimeoutVariable);
  ByteReader in(stored);
  uint16_t seconds = in.U16();
  if (!in.ok()) {
    seconds = kDefaultTimeoutSeconds;
    engine::SetSetupVariable(engine::kTimeoutVariable, BytesOf(seconds));
  }
  if (seconds == kNoTimeout) return std::nullopt;
  return seconds <= kLongestExactTimeout ? uefi::Seconds(seconds) : kLongestWait;
}

// Weighs a key's request against the one that an earlier step of POST has stored. False when it calls off a
// fast boot.
bool StorePendingRequest() {
  if (!IsRequestPending()) return true;
  const uint32_t stored = ReadStoredBootFlow();
  if (stored == kBootFlowFastBoot && (!IsFastBoot() || State().EnterSetupRequested)) return false;
  if (stored == 0) {
    StoreBootFlow(State().CurrentBootFlowId);
  } else {
    SetBootFlowId(0);
  }
  return true;
}

void WaitForHotKey(std::optional<uint64_t> time) {
  // As often as the keyboard driver's own timer; the hot-key timer, or no time at all, ends the wait.
  constexpr size_t kPollMicroseconds = 1000;
  volatile bool timed_out = time == uint64_t{0};
  uefi::Event timer;
  if (time) {
    timer = uefi::Event::Timer([&timed_out] { timed_out = true; });
    timer.StartOnce(*time);
  }
  // The wait does not end while a keyboard of the console is still being started, and one that starts late
  // gets the whole wait again: its user may only now have let go of a key.
  KeyboardStarter keyboards;
  uefi::Announce(kBeforeKeyWaitGuid);
  while (!IsRequestPending() && (!timed_out || keyboards.waiting())) {
    if (keyboards.TryAgain() && time) {
      timed_out = false;
      timer.StartOnce(std::max(*time, kLeastWaitForALateKeyboard));
    }
    CheckPostKeys();
    CallHook(engine::HOOK_POST_KEY_WAIT);
    gBS->Stall(kPollMicroseconds);
  }
  uefi::Announce(kAfterKeyWaitGuid);
}

// Collects and carries out what the keys and the other components ask for. False when a fast boot has to give
// way to a full one.
bool ChooseBootFlow() {
  std::optional<uint64_t> wait = ReadKeyWaitTime();
  CheckPostKeys();
  if (!StorePendingRequest()) return false;
  ShowPostNotices();
  ReadSecureEraseFlag();

  const EFI_STATUS flow_status = RunBootFlow();
  if (flow_status == EFI_NOT_STARTED) wait = 0;
  if (flow_status == EFI_UNSUPPORTED) {
    SetStayInSetup(true);
    if (wait != uint64_t{0}) wait.reset();
  }
  if (!IsFastBoot()) {
    SetBootFlowId(0);
  } else if (State().SystemAccessLevel == AccessLevel::kNone && GetPasswordStatus().user_installed) {
    return false;
  }

  WaitForHotKey(wait);
  if (!State().StayInSetup && State().CurrentBootFlowId != 0) {
    StoreBootFlow(State().CurrentBootFlowId);
    RunBootFlow();
  }
  return true;
}

// The status of the session; nothing when there was none.
std::optional<EFI_STATUS> EnterSetupIfRequested() {
  if (uefi::ReadVariableAs<uint8_t>(kEnterKyUpdateName, kEnterKyUpdateGuid) == 1)
    engine::SetEnterSetupRequested(true);
  if (State().SystemAccessLevel == AccessLevel::kUser) engine::SetEnterSetupRequested(false);
  if (!State().EnterSetupRequested) return std::nullopt;

  const uefi::ScopedValue silence(PostPass::Current().messages_enabled, false);
  if (State().PostState != POST_STATE::kBootPopup) SetPostState(POST_STATE::kInSetup);
  if (gST->ConIn) gST->ConIn->Reset(gST->ConIn, false);
  return engine::EnterSetup();
}

void PrepareToBoot() {
  // On the very first boot, the forms' defaults have yet to create the password record.
  if (engine::GetSetupVariable(engine::kPasswordVariable).size() < sizeof(PASSWORD_RECORD)) {
    engine::PrepareSetupVariables();
    engine::ExitSetupEngine();
  }
  SetPostState(POST_STATE::kBooting);
  CallHook(engine::HOOK_BEFORE_BOOT);
}

// The variable goes before its option starts, lest one that hangs be tried for ever. One of the wrong
// size is deleted too, or it would stay for every boot to come.
std::optional<uint16_t> TakeBootNext() {
  const auto next = uefi::ReadVariable(u"BootNext", EFI_GLOBAL_VARIABLE);
  if (!next) return std::nullopt;
  uefi::DeleteVariable(u"BootNext", EFI_GLOBAL_VARIABLE);
  if (next->size() != sizeof(uint16_t)) return std::nullopt;
  return ByteReader(*next).U16();
}

// BootOrder up to its first inactive option.
Order ActiveBootOrder() {
  Order active;
  for (const uint16_t number : BootOptions().StoredOrder()) {
    const BOOT_OPTION* option = FindBootOption(number);
    if (!option) continue;
    if (!option->IsActive()) break;
    active.push_back(number);
  }
  return active;
}

bool IsBootable(const BOOT_OPTION* option) {
  if (!option || !option->IsActive()) return false;
  if (!option->IsLegacy()) return true;
  const auto group = ReadLegacyGroup(engine::GetSetupVariable(engine::kLegacyDevOrderVariable), *option);
  return group && !group->entries.empty() && IsEnabledEntry(group->entries.front());
}

enum class PassEnd { kNothingBooted, kSetupRequested, kFastBootReturned };

PassEnd WaitForSomethingToBoot() {
  EFI_STATUS fallback = RunBootFlowFallback();
  while (fallback == EFI_NOT_STARTED) {
    if (gST->ConOut) gST->ConOut->OutputString(gST->ConOut, engine::OwnString(STR_NO_BOOT_OPTION).c_str());
    size_t signalled = 0;
    if (gST->ConIn) gBS->WaitForEvent(1, &gST->ConIn->WaitForKey, &signalled);
    CheckPostKeys();
    if (State().EnterSetupRequested) return PassEnd::kSetupRequested;
    fallback = RunBootFlowFallback();
    SetBootFlowId(0);
  }
  return PassEnd::kNothingBooted;
}

// `status` follows the attempts.
PassEnd BootInOrder(std::span<const uint16_t> order, EFI_STATUS& status) {
  bool first_attempt = true;
  for (size_t next = 0; next < order.size();) {
    const auto tail = order.subspan(next++);
    if (!IsBootable(FindBootOption(tail.front()))) continue;
    status = LaunchBootOptionNumber(tail.front(), tail);
    if (std::exchange(first_attempt, false)) uefi::Announce(kAfterFirstBootOptionGuid);
    if (IsFastBoot()) return PassEnd::kFastBootReturned;

    if (next == order.size() && RunBootFlowFallback() == EFI_NOT_STARTED) {
      CheckPostKeys();
      if (State().EnterSetupRequested) return PassEnd::kSetupRequested;
      next = 0;
    }
  }
  return PassEnd::kNothingBooted;
}

void OfferLastResort() {
  if (State().SystemAccessLevel != AccessLevel::kUser) {
    engine::SetEnterSetupRequested(true);
  } else if (auto* bios = LocateLegacyBios()) {
    bios->LegacyBoot(bios, nullptr, 0, nullptr);
  }
}

// Returns only when a fast boot has to hand control back to the core.
EFI_STATUS RunSetupOrBoot() {
  for (EFI_STATUS status = EFI_SUCCESS;;) {
    status = EnterSetupIfRequested().value_or(status);
    // A user-level login never gets setup, so the boot flow cannot keep it there; it boots.
    if (State().SystemAccessLevel == AccessLevel::kUser) SetStayInSetup(false);
    if (State().StayInSetup) {
      engine::SetEnterSetupRequested(true);
      continue;
    }

    PrepareToBoot();
    if (const auto next = TakeBootNext()) {
      if (IsFastBoot()) return status;
      status = LaunchBootOptionNumber(*next);
    }
    const Order order = ActiveBootOrder();
    const PassEnd end = order.empty() ? WaitForSomethingToBoot() : BootInOrder(order, status);
    if (end == PassEnd::kFastBootReturned) return status;
    if (end == PassEnd::kNothingBooted) OfferLastResort();
  }
}

}  // namespace

void SetStayInSetup(bool stay) { engine::DriverInstance::MutableState().StayInSetup = stay; }

EFI_STATUS EFIAPI BootFlowHandshake() {
  unsigned& depth = PostPass::Current().HandshakeDepth;
  if (++depth > 1) {
    engine::SetEnterSetupRequested(true);
    const EFI_STATUS status = EnterSetupIfRequested().value_or(EFI_SUCCESS);
    --depth;
    return status;
  }
  FinishPost();
  return LeaveBootFlowHandshake(ChooseBootFlow() ? RunSetupOrBoot() : EFI_UNSUPPORTED);
}

}  // namespace post
