// The engine's questions, and the text-mode box that asks them. The graphical setup's confirmation
// box takes its texts from the same records.
#pragma once

#include <cstdint>

#include "engine/textscreen/box_kind.h"
#include "strings/text_screen.h"
#include "uefi/platform/setup_services.h"

namespace engine {

constexpr QUERY_RECORD OwnQuery(EFI_STRING_ID title, EFI_STRING_ID message) {
  return {.title = title, .message = message};
}

inline constexpr auto kLoadPreviousQuery = OwnQuery(STR_LOAD_PREVIOUS, STR_LOAD_PREVIOUS_QUERY);
inline constexpr auto kLoadFailSafeQuery = OwnQuery(STR_LOAD_FAIL_SAFE, STR_LOAD_FAIL_SAFE_QUERY);
inline constexpr auto kLoadOptimizedQuery = OwnQuery(STR_LOAD_OPTIMIZED, STR_LOAD_OPTIMIZED_QUERY);
inline constexpr auto kSaveValuesQuery = OwnQuery(STR_SAVE_VALUES, STR_SAVE_VALUES_QUERY);
inline constexpr auto kSaveExitQuery = OwnQuery(STR_SAVE_EXIT, STR_SAVE_EXIT_QUERY);
inline constexpr auto kExitNoSaveQuery = OwnQuery(STR_EXIT_NO_SAVE, STR_EXIT_NO_SAVE_QUERY);
inline constexpr auto kSaveResetQuery = OwnQuery(STR_SAVE_RESET, STR_SAVE_RESET_QUERY);
inline constexpr auto kResetNoSaveQuery = OwnQuery(STR_RESET_NO_SAVE, STR_RESET_NO_SAVE_QUERY);
inline constexpr auto kGeneralHelpQuery = OwnQuery(STR_GENERAL_HELP, STR_GENERAL_HELP_TEXT);
inline constexpr auto kSaveUserDefaultsQuery = OwnQuery(STR_SAVE_USER_DEFAULTS, STR_SAVE_VALUES_QUERY);
inline constexpr auto kRestoreUserDefaultsQuery =
    OwnQuery(STR_RESTORE_USER_DEFAULTS, STR_RESTORE_USER_DEFAULTS_QUERY);
inline constexpr auto kInvalidPasswordQuery = OwnQuery(STR_ERROR, STR_INVALID_PASSWORD);
inline constexpr auto kClearOldPasswordQuery = OwnQuery(STR_WARNING, STR_CLEAR_OLD_PASSWORD_QUERY);
inline constexpr auto kClearOldQuery = OwnQuery(STR_WARNING, STR_CLEAR_OLD);
inline constexpr auto kSecureBootNoticeQuery = OwnQuery(STR_WARNING, STR_SECURE_BOOT_NOTICE);
inline constexpr auto kInvalidInputRangeQuery = OwnQuery(STR_ERROR, STR_INVALID_INPUT_RANGE);
inline constexpr auto kReservedBootOptionQuery = OwnQuery(STR_WARNING, STR_RESERVED_BOOT_OPTION);
inline constexpr auto kBootOptionNameReservedQuery = OwnQuery(STR_WARNING, STR_BOOT_OPTION_NAME_RESERVED);
inline constexpr auto kBootOptionNameAndPathQuery = OwnQuery(STR_WARNING, STR_BOOT_OPTION_NAME_AND_PATH);
inline constexpr auto kDriverOptionNameAndPathQuery = OwnQuery(STR_WARNING, STR_DRIVER_OPTION_NAME_AND_PATH);

// Shows the box and waits for a button: kAnswerYes, kAnswerNo (also for Esc), or a later one.
uint8_t AskQuery(const QUERY_RECORD& query, BoxKind kind);

}  // namespace engine
