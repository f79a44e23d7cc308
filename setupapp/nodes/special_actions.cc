#include "setupapp/nodes/special_actions.h"

#include "engine/browser/special_controls.h"
#include "engine/core/driver_instance.h"
#include "engine/ifr/conditions.h"
#include "engine/upcalls.h"
#include "setupapp/advanced/save_review.h"
#include "setupapp/dialogs/confirm_box.h"
#include "setupapp/nodes/question_nodes.h"
#include "setupapp/session/launch_screen.h"
#include "setupapp/tools/secure_erase_page.h"
#include "setupapp/upcalls.h"

namespace setupapp {
namespace {

using engine::SpecialKind;

struct GuiAction {
  uint16_t code;
  void (*handler)();
};

constexpr GuiAction kGuiActions[] = {
    {0x27, EnterFlashUtility},          {0x01, engine::OpenSaveExitBox},
    {0x02, engine::OpenExitNoSaveBox},  {0x09, ShowSaveReview},
    {0x0A, engine::OpenResetNoSaveBox}, {0x03, OpenSaveValuesBox},
    {0x04, OpenLoadPreviousBox},        {0x05, OpenLoadDefaultsBox},
    {0x06, OpenSaveUserDefaultsBox},    {0x07, OpenRestoreUserDefaultsBox},
    {0x28, SecureEraseAction},
};

void Launch(const std::function<void()>& launch) {
  engine::LaunchFromSetup(OpenSaveResetBox, [&] {
    RunOutsideSetup(launch);
    RefreshCurrentPageStates();
  });
}

}  // namespace

bool DoSpecialAction(engine::CONTROL_RECORD& control, std::optional<uint16_t> element) {
  const auto test = engine::FindConditionTest(control);
  if (!test || test->value == engine::kNotSpecial) return false;
  const engine::SPECIAL_CONTROL_RECORD& special = *test->special;
  const uint16_t number = element.value_or(test->value);

  if (!(special.flags & engine::kSpecialAction)) {
    if (!(special.flags & (engine::kSpecialLaunchVolumeFile | engine::kSpecialLaunchPaths))) return false;
    bool failed = false;
    Launch([&] { failed = !engine::LaunchApplication(special); });
    if (failed) OpenSecureBootNotice();
    return true;
  }

  switch (SpecialKind{special.key}) {
    case SpecialKind::kBootOption:
      Launch([&] { engine::LaunchChosenBootEntry(number, element.has_value()); });
      return true;
    case SpecialKind::kGuiAction:
      for (const GuiAction& action : kGuiActions) {
        if (action.code == number) action.handler();
      }
      return true;
    default:
      engine::PrepareSpecialPage(control, special, number);
      return false;
  }
}

}  // namespace setupapp
