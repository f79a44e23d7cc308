// Reading and writing the stores that other drivers own, through HII configuration routing.
#pragma once

#include <optional>
#include <string>

#include "engine/data/model.h"
#include "engine/ifr/config_string.h"

namespace engine {

// Whether the variable is read and written by name, and not through configuration routing.
bool IsDirectNvramVariable(size_t index, const VARIABLE_RECORD& variable);

// "GUID=...&NAME=...&PATH=..."; none when the variable's package list has no driver with a device path.
std::optional<std::u16string> BuildVariableConfigHeader(const VARIABLE_RECORD& variable);

// While its driver is asked for it, a store cannot be asked for again: EFI_NOT_READY.
bool IsStoreBeingRead(const VARIABLE_RECORD& variable);
// Asks the owner for `width` bytes at `offset`. On success `value` holds exactly that many. A driver may
// answer for only some of them: `unanswered`, when given, has the flags of the others set, which read as
// zero. Without it, such an answer is EFI_NOT_FOUND.
EFI_STATUS ExtractConfigValue(const VARIABLE_RECORD& variable, size_t offset, size_t width, ByteVector& value,
                              ByteMask* unanswered = nullptr);

// The configuration that hands the owner the variable, but for the bytes flagged in `left_out`; none where
// BuildVariableConfigHeader has none, or when every byte is left out.
std::optional<std::u16string> BuildRouteConfig(const VARIABLE_RECORD& variable, ByteSpan value,
                                               const ByteMask& left_out = {});
// Hands it over. It is built beforehand, so that a save can make all its writes without taking memory.
EFI_STATUS RouteVariableConfig(const VARIABLE_RECORD& variable, const std::u16string& configuration);

// Routes the configuration string of an ACTION question, if it has one.
EFI_STATUS ApplyActionQuestionConfig(const CONTROL_RECORD& control);

// Tells a form set's driver that the question has changed to `value`, and ignores what it requests.
EFI_STATUS InvokeQuestionCallback(EFI_HII_HANDLE hii_handle, uint16_t question_id, uint64_t value);

}  // namespace engine
