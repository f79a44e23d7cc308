#include "engine/textscreen/hot_objects.h"

#include "engine/textscreen/action_input.h"

namespace engine {

EFI_STATUS HOT_KEY::HandleAction(ACTION_INPUT& input) {
  if (!input.Matches(key_)) return EFI_UNSUPPORTED;
  Report(Activated{});
  input.ClearAction();
  return EFI_SUCCESS;
}

EFI_STATUS HOT_CLICK::HandleAction(ACTION_INPUT& input) {
  const MouseInput* mouse = input.mouse();
  if (!mouse || !region_.Contains(mouse->column, mouse->row)) return EFI_UNSUPPORTED;
  if (!GetPageRecord(current_page_) || IsPageFlagSet(current_page_)) return EFI_UNSUPPORTED;
  Report(Activated{});
  input.ClearAction();
  return EFI_SUCCESS;
}

}  // namespace engine
