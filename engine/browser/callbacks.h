// Calls into the drivers that own the forms.
#pragma once

#include <span>
#include <string_view>

#include "uefi/base.h"

namespace engine {

struct CONTROL_RECORD;

// Lives for one call into another driver's configuration code. BrowserCallback serves a driver only
// meanwhile, and takes the handle and the variable to find the store that is meant.
class DriverCall {
 public:
  explicit DriverCall(EFI_HII_HANDLE handle = nullptr, uint32_t variable = 0);
  ~DriverCall();
  DriverCall(const DriverCall&) = delete;
  DriverCall& operator=(const DriverCall&) = delete;

  // The innermost call; null when no driver is being called.
  static const DriverCall* Current() { return current_; }
  EFI_HII_HANDLE handle() const { return handle_; }
  uint32_t variable() const { return variable_; }

 private:
  static inline const DriverCall* current_ = nullptr;

  const DriverCall* outer_;
  EFI_HII_HANDLE handle_;
  uint32_t variable_;
};

enum class EngineAction : uint32_t {
  kChanging = 1,  // The driver sees CHANGING and, when it accepts, CHANGED.
  kRetrieve = 2,
  kFormOpen = 3,
  kFormClose = 4,
  kStandardDefault = 0x1000,
  kManufacturingDefault = 0x1001,
};

// To edit an interactive question: SaveControlOldValue, WriteVariableValue, then this with
// kChanging. The cache then holds the value as the driver left it, or the old one if it refused.
// The driver may change its forms meanwhile, so look the control up again afterwards.
EFI_STATUS InvokeControlCallback(const CONTROL_RECORD& control, uint16_t question_id, EngineAction action);

// CHANGING with the question's prompt string as the value.
EFI_STATUS InvokeControlCallbackWithString(const CONTROL_RECORD& control, uint16_t question_id);

// Keeps the question's cached value for the next callback; null only forgets the one kept.
void SaveControlOldValue(const CONTROL_RECORD* control);
// Keeps a password as it was typed for the next callback, as the cache may hold it encoded.
void SaveControlOldString(const CONTROL_RECORD& control, std::u16string_view text);

// Calls back every interactive control of every live page.
void BroadcastBrowserAction(EngineAction action);

// Carries out what a driver asked for in its callback (an EFI_BROWSER_ACTION_REQUEST).
void HandleActionRequest(size_t request);

}  // namespace engine
