// What the special controls of both browsers ask of the boot manager and the drives.
#include "engine/browser/special_controls.h"
#include "engine/ifr/config_routing.h"
#include "engine/upcalls.h"
#include "engine/variables/cache_types.h"
#include "engine/variables/load_order.h"
#include "post/boot/driver_health.h"
#include "post/boot/launch.h"
#include "post/boot/option_deletion.h"
#include "post/boot/option_list.h"
#include "post/security/hdd_security.h"
#include "uefi/text.h"

namespace engine {

void LaunchChosenBootEntry(uint16_t number, bool listed) {
  // The rows of a list keep their numbers when disabled entries are left out.
  listed ? post::LaunchListedBootEntry(number) : post::LaunchBootEntry(number);
}

bool LaunchApplication(const SPECIAL_CONTROL_RECORD& special) {
  if ((special.flags & kSpecialLaunchVolumeFile) && !EFI_ERROR(post::LaunchFvFile(special.guid))) return true;
  if (!(special.flags & kSpecialLaunchPaths)) return false;
  for (const std::u16string_view path : uefi::Split(special.paths, u'|')) {
    if (!path.empty() && !EFI_ERROR(post::LaunchFilePath(path))) return true;
  }
  return false;
}

void PrepareSpecialPage(CONTROL_RECORD& control, const SPECIAL_CONTROL_RECORD& special, uint16_t number) {
  switch (SpecialKind{special.key}) {
    case SpecialKind::kConfigAccess:
      InvokeQuestionCallback(control.hii_handle, number, reinterpret_cast<uintptr_t>(&special));
      break;
    case SpecialKind::kLegacyGroup:
      post::SelectLegacyGroup(number);
      RestoreLegacyDeviceCount();
      break;
    case SpecialKind::kHddSecurity:
      post::ShowHddSecurityDrive(number);
      break;
    case SpecialKind::kDriverHealthList:
      post::RefreshDriverHealthList(number);
      break;
    case SpecialKind::kDriverHealthController:
      post::ProcessDriverHealthController(control, number);
      break;
    default:
      break;
  }
}

EFI_STATUS DeleteChosenOption(const CONTROL_RECORD& question, uint16_t number) {
  return question.variable == kDeleteBootOptionVariable ? post::DeleteBootOption(number)
                                                        : post::DeleteDriverOption(number);
}

}  // namespace engine
