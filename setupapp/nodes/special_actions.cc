#include "setupapp/nodes/special_actions.h"

#include "engine/core/globals.h"
#include "engine/ifr/conditions.h"
#include "engine/ifr/config_routing.h"
#include "engine/upcalls.h"
#include "engine/variables/load_order.h"
#include "post/boot/driver_health.h"
#include "post/boot/launch.h"
#include "post/boot/option_list.h"
#include "post/security/hdd_security.h"
#include "setupapp/advanced/save_review.h"
#include "setupapp/dialogs/confirm_box.h"
#include "setupapp/nodes/question_nodes.h"
#include "setupapp/session/launch_screen.h"
#include "setupapp/tools/secure_erase_page.h"
#include "setupapp/upcalls.h"

namespace setupapp {
namespace {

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

// Nothing may start on settings that wait for a reset, or while the boot flow keeps the user in setup.
void Launch(const std::function<void()>& launch) {
  if (engine::ResetRequired) return OpenSaveResetBox();
  if (engine::StayInSetup) return;
  RunOutsideSetup(launch);
  RefreshCurrentPageStates();
}

bool LaunchApplication(const engine::SPECIAL_CONTROL_RECORD& special) {
  if ((special.flags & engine::kSpecialLaunchVolumeFile) && !EFI_ERROR(post::LaunchFvFile(special.guid)))
    return true;
  if (!(special.flags & engine::kSpecialLaunchPaths)) return false;
  for (std::u16string_view paths = special.paths; !paths.empty();) {
    const std::u16string_view path = paths.substr(0, paths.find(u'|'));
    if (!EFI_ERROR(post::LaunchFilePath(path))) return true;
    paths.remove_prefix(std::min(path.size() + 1, paths.size()));
  }
  return false;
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
    Launch([&] { failed = !LaunchApplication(special); });
    if (failed) OpenSecureBootNotice();
    return true;
  }

  switch (SpecialKind{special.key}) {
    case SpecialKind::kBootOption:
      // The rows of a list keep their numbers when disabled entries are left out.
      Launch([&] { element ? post::LaunchListedBootEntry(number) : post::LaunchBootEntry(number); });
      return true;
    case SpecialKind::kGuiAction:
      for (const GuiAction& action : kGuiActions) {
        if (action.code == number) action.handler();
      }
      return true;
    case SpecialKind::kConfigAccess:
      engine::InvokeQuestionCallback(control.hii_handle, number, reinterpret_cast<uintptr_t>(&special));
      return false;
    case SpecialKind::kLegacyGroup:
      post::SelectLegacyGroup(number);
      engine::RestoreLegacyDeviceCount();
      return false;
    case SpecialKind::kHddSecurity:
      post::ShowHddSecurityDrive(number);
      return false;
    case SpecialKind::kDriverHealthList:
      post::RefreshDriverHealthList(number);
      return false;
    case SpecialKind::kDriverHealthController:
      post::ProcessDriverHealthController(control, number);
      return false;
    default:
      return false;
  }
}

}  // namespace setupapp
