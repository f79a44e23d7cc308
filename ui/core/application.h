// The polling loops that drive the graphical setup. Nothing in the toolkit blocks: drawing, input,
// timers and deferred work all happen in a pass, which a loop repeats.
#pragma once

#include <optional>

#include "uefi/platform/key_code_input.h"
#include "ui/core/pointer_source.h"

namespace ui {

// While a dialog's modal loop runs, choosing a row of any list answers the dialog and ends that loop.
struct ModalListAnswer {
  bool ModalDialogActive = false;
  bool PopupSelectionMade = false;
  uint16_t PopupSelectedIndex = 0;
};

// The toolkit's loops and input, for as long as the driver runs; the screen attaches the input while it is
// open.
class CUiApplication {
 public:
  // Finds the keyboard and starts the pointer; the screen does so when it opens and closes.
  void AttachInput(GUI_MOUSE_PROTOCOL& mouse, Size screen);
  void DetachInput() { pointer_source_.reset(); }

  // Runs the session until ExitMainLoop is called.
  void RunMainLoop();
  // Runs a dialog until ExitModalLoop is called. A handler may start one inside any loop.
  void RunModalLoop();
  // One pass of a modal loop: draw, animate, read one key and the pointer, fire timers, run tasks.
  void RunPass();

  // A loop ends when its current pass does.
  void ExitMainLoop() { main_exit_ = true; }
  bool IsMainLoopEnding() const { return main_exit_; }
  // There is one flag for all modal loops, so this ends the enclosing ones too.
  void ExitModalLoop() { modal_exit_ = true; }
  // While set, every modal loop ends after one pass: a way to draw once before a long operation.
  bool ModalAbortFlag() const { return modal_abort_flag_; }
  void SetModalAbortFlag(bool set) { modal_abort_flag_ = set; }

  // The periodic refresh of values pauses while a drop-down list is open or a page slides.
  bool NodeRefreshEnabled() const { return node_refresh_enabled_; }
  void SetNodeRefreshEnabled(bool enabled) { node_refresh_enabled_ = enabled; }

  ModalListAnswer& GetModalListAnswer() { return modal_list_answer_; }

  // While the pointer holds the on-screen keyboard's window down.
  bool IsKeyboardHostPressed() const { return keyboard_host_pressed_; }
  void SetKeyboardHostPressed(bool pressed) { keyboard_host_pressed_ = pressed; }

  // Which of plus and minus a string's driver is asked to step by, while the edit commits; else 0.
  uint64_t GetEditKeyFlags() const { return edit_key_flags_; }
  void SetEditKeyFlags(uint64_t flags) { edit_key_flags_ = flags; }

  // The key being dispatched, or the last one.
  const KEY_RECORD& GetKeyData() const { return key_; }
  bool HasKeyCodeInput() const { return key_code_input_ != nullptr; }

  // Null while the screen is closed.
  CMousePointerSource* GetPointerSource() { return pointer_source_ ? &*pointer_source_ : nullptr; }
  // Keeps the press that opened a dialog from being released inside it.
  void ForgetPrimaryButton() { primary_held_ = false; }
  // For a question that opens under the pointer: a press within this time belongs to the click before.
  void IgnorePressesFor(uint64_t milliseconds);
  // Another program has had the keyboard and the pointer: the keys and clicks that wait were meant for it.
  void DropInput();
  // After a long wait in a handler: the clicks made meanwhile would answer what it shows next, unread.
  void DiscardPointerInput();

 private:
  void DrawAndReadInput();
  void PollKeyboard();
  bool ReadKey();
  void DispatchKey();
  void PollPointer();
  void DispatchWheel(uint16_t scan_code);
  void DispatchButtons(const PointerSample& sample);

  bool main_exit_ = false;
  bool modal_exit_ = false;
  bool modal_abort_flag_ = false;
  bool node_refresh_enabled_ = true;
  ModalListAnswer modal_list_answer_;
  bool keyboard_host_pressed_ = false;
  uint64_t edit_key_flags_ = 0;
  KEY_CODE_INPUT_PROTOCOL* key_code_input_ = nullptr;
  EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* text_input_ = nullptr;
  KEY_RECORD key_ = {};
  std::optional<CMousePointerSource> pointer_source_;
  bool primary_held_ = false;
  bool secondary_held_ = false;
  uint64_t presses_ignored_until_ms_ = 0;
};

CUiApplication& GetUiApplication();

}  // namespace ui
