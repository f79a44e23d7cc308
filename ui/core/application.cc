#include "ui/core/application.h"

#include "engine/core/hooks.h"
#include "engine/ifr/notifications.h"
#include "uefi/handles.h"
#include "ui/core/animation.h"
#include "ui/core/clock.h"
#include "ui/core/compositor.h"
#include "ui/core/focus_chain.h"
#include "ui/core/pointer_dispatcher.h"
#include "ui/core/repeat_timer.h"
#include "ui/core/screen.h"
#include "ui/core/update_task.h"

namespace ui {

CUiApplication& GetUiApplication() {
  static auto& application = *new CUiApplication;
  return application;
}

void CUiApplication::AttachInput(GUI_MOUSE_PROTOCOL& mouse, Size screen) {
  key_code_input_ = uefi::Get<KEY_CODE_INPUT_PROTOCOL>(gST->ConsoleInHandle);
  text_input_ = uefi::Get<EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL>(gST->ConsoleInHandle);
  pointer_source_.emplace(mouse, screen);
  main_exit_ = primary_held_ = secondary_held_ = false;
  GetRepeatTimer().Restart();
}

void CUiApplication::RunMainLoop() {
  main_exit_ = false;
  do {
    DrawAndReadInput();
    // Only here: the pages under a dialog must not change while it is open.
    engine::ProcessHiiNotifyQueue();
    GetUpdateList().Flush();
    if (pointer_source_) pointer_source_->GetMouse().EndPass(&*pointer_source_);
  } while (!main_exit_);
}

void CUiApplication::RunModalLoop() {
  modal_exit_ = false;
  do {
    RunPass();
    if (ModalAbortFlag()) modal_exit_ = true;
  } while (!modal_exit_);
}

void CUiApplication::RunPass() {
  DrawAndReadInput();
  GetUpdateList().Flush();
}

void CUiApplication::DrawAndReadInput() {
  GetCompositor().Update();
  GetAnimationManager().Tick();
  PollKeyboard();
  PollPointer();
  GetRepeatTimer().FireTimers();
}

void CUiApplication::PollKeyboard() {
  if (ReadKey()) DispatchKey();
}

bool CUiApplication::ReadKey() {
  if (key_code_input_) {
    const auto read = [this](KEY_RECORD& key) {
      return !EFI_ERROR(key_code_input_->ReadKey(key_code_input_, &key)) && !key.IsToggleOnly();
    };
    KEY_RECORD key = {};
    if (!read(key)) return false;
    key_ = key;
    // Keys that piled up during a slow pass are dropped, so that a held key stops when it is let go.
    for (int dropped = 0; dropped < kMostQueuedKeys && read(key); ++dropped) continue;
    return true;
  }

  EFI_KEY_DATA key = {};
  if (!text_input_ || EFI_ERROR(text_input_->ReadKeyStrokeEx(text_input_, &key))) return false;
  key_.Key = key.Key;
  key_.KeyState = key.KeyState;
  return true;
}

void CUiApplication::DropInput() {
  // A keyboard that never runs dry must not hold setup here.
  for (int key = 0; key < kMostQueuedKeys; ++key) {
    KEY_RECORD record = {};
    EFI_KEY_DATA data = {};
    const bool read = key_code_input_
                          ? !EFI_ERROR(key_code_input_->ReadKey(key_code_input_, &record))
                          : text_input_ && !EFI_ERROR(text_input_->ReadKeyStrokeEx(text_input_, &data));
    if (!read) break;
  }
  DiscardPointerInput();
}

void CUiApplication::DispatchKey() { GetFocusChain().OnKey(engine::HookMapKey(key_)); }

void CUiApplication::PollPointer() {
  const auto sample = pointer_source_ ? pointer_source_->GetPointerSample() : std::nullopt;
  if (!sample) return;
  if (sample->button == GuiMouseWheelUp) return DispatchWheel(SCAN_UP);
  if (sample->button == GuiMouseWheelDown) return DispatchWheel(SCAN_DOWN);

  // Before the handlers: if one runs a dialog, this position is long out of date when it returns.
  GetUiScreen().GetCursor().GetView().SetPosition(sample->at);
  DispatchButtons(*sample);
}

void CUiApplication::IgnorePressesFor(uint64_t milliseconds) {
  presses_ignored_until_ms_ = NowMilliseconds() + milliseconds;
}

void CUiApplication::DiscardPointerInput() {
  if (!pointer_source_) return;
  const PointerSample now = pointer_source_->DiscardPending();
  GetUiScreen().GetCursor().GetView().SetPosition(now.at);
  // A primary button still held was pressed during the wait: it drags nothing, and its release is no click.
  // The secondary button acts when let go, so it is not taken as held.
  primary_held_ = now.button == GuiMousePrimary;
  secondary_held_ = false;
}

void CUiApplication::DispatchWheel(uint16_t scan_code) {
  key_.Key = {scan_code, 0};
  DispatchKey();
}

void CUiApplication::DispatchButtons(const PointerSample& sample) {
  CPointerDispatcher& dispatcher = GetPointerDispatcher();
  const Point at = sample.at;
  const bool primary_was_held = std::exchange(primary_held_, sample.button == GuiMousePrimary);
  const bool secondary_was_held = std::exchange(secondary_held_, sample.button == GuiMouseSecondary);

  switch (sample.button) {
    case GuiMousePrimary:
      // A press that is ignored still counts as held, so that its release is no click either.
      primary_was_held || NowMilliseconds() < presses_ignored_until_ms_ ? dispatcher.OnPointerMove(at)
                                                                        : dispatcher.OnPrimaryDown(at);
      if (secondary_was_held) dispatcher.OnSecondaryButton(at);
      break;
    case GuiMouseSecondary:
      secondary_was_held ? dispatcher.OnPointerMove(at) : dispatcher.OnSecondaryButton(at);
      if (primary_was_held) dispatcher.OnPrimaryUp(at);
      break;
    case GuiMouseTertiary:
      dispatcher.OnTertiaryPress(at);
      if (secondary_was_held) dispatcher.OnSecondaryButton(at);
      break;
    default:
      if (primary_was_held) dispatcher.OnPrimaryUp(at);
      if (secondary_was_held) dispatcher.OnSecondaryButton(at);
      // A click may have run a dialog, during which the pointer moved on.
      dispatcher.OnPointerMove(primary_was_held ? dispatcher.GetPosition() : at);
  }
}

}  // namespace ui
