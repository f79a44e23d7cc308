// Questions that the setup itself gives a meaning: commands, and lists with a row for each boot option,
// drive, form set and so on.
#pragma once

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

}  // namespace engine
