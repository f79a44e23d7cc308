// Questions that the setup itself gives a meaning: commands, and lists with a row for each boot option,
// drive, form set and so on.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/data/model.h"

namespace engine {

// What SPECIAL_CONTROL_RECORD::key means.
enum class SpecialKind : uint32_t {
  kBootOption = 1,
  kGuiAction = 2,
  kConfigAccess = 3,
  kLanguage = 5,
  kLegacyGroup = 7,
  kHddSecurity = 8,
  kFormSetList = 14,
  kDriverHealthList = 16,
  kDriverHealthController = 17,
  kDriverOption = 18,
};

struct ListElement {
  const CONTROL_RECORD* list;  // the question of the form
  uint16_t index;
  CONTROL_RECORD control;  // its copy, with this element's prompt, options and destination
};
using ListElements = std::vector<std::unique_ptr<ListElement>>;

// Nothing may start on settings that wait for a reset, or while the boot flow keeps the user in setup.
// Runs `launch` when something may start, and `reset_pending` in its place when the settings wait.
void LaunchFromSetup(const std::function<void()>& reset_pending, const std::function<void()>& launch);

}  // namespace engine
