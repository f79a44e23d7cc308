// The firmware's key input with shift and toggle state, found on the console-input handle.
#pragma once

#include "uefi/protocols/simple_text_input_ex.h"

struct KEY_RECORD {
  EFI_INPUT_KEY Key;
  EFI_KEY_STATE KeyState;
  uint32_t KeyCode;
  uint8_t Reserved[4];

  // A keyboard that exposes its state also reports a lone shift or lock key, which is no key stroke.
  bool IsToggleOnly() const {
    return (KeyState.KeyToggleState & EFI_KEY_STATE_EXPOSED) && Key.ScanCode == SCAN_NULL &&
           Key.UnicodeChar == 0;
  }
};
static_assert(sizeof(KEY_RECORD) == 20);
static_assert(offsetof(KEY_RECORD, KeyCode) == 12);

struct KEY_CODE_INPUT_PROTOCOL {
  static constexpr EFI_GUID kGuid = "0ADFB62D-FF74-484C-8944-F85C4BEA87A8"_guid;

  EFI_STATUS(EFIAPI* Reset)(KEY_CODE_INPUT_PROTOCOL*, BOOLEAN extended_verification);
  // Does not wait: fails when there is no key.
  EFI_STATUS(EFIAPI* ReadKey)(KEY_CODE_INPUT_PROTOCOL*, KEY_RECORD*);
  EFI_EVENT WaitForKey;
};
static_assert(sizeof(KEY_CODE_INPUT_PROTOCOL) == 24);

// The most waiting keys that a reader drops after the one that it takes: a keyboard whose queue never runs
// dry (a stuck key, a broken controller) must not hold it.
inline constexpr int kMostQueuedKeys = 64;
