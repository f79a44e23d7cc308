// Boot flows: what a hot key, the operating system or another firmware component wants of this boot.
#pragma once

#include <optional>

#include "uefi/base.h"

namespace post {

// The page on which a boot flow wants setup to open, remembered by its form, since parsing the forms moves
// the pages.
struct RequestedForm {
  EFI_GUID form_set;
  uint16_t form_id;
};

// The one writer of the boot flow that this pass carries out; 0 for none.
void SetBootFlowId(uint32_t id);

// Whether setup or a boot flow has been asked for.
bool IsRequestPending();

// Whether this boot follows the fast-boot flow, which hands the boot over to the platform.
bool IsFastBoot();

// The BootFlow variable, which carries a request from one step of POST to the next. 0 without one.
uint32_t ReadStoredBootFlow();
EFI_STATUS StoreBootFlow(uint32_t id);

// Carries out the stored request. EFI_UNSUPPORTED: booting is refused. EFI_NOT_STARTED: boot at once.
EFI_STATUS RunBootFlow();

// For when no option boots. EFI_NOT_STARTED: try again. EFI_UNSUPPORTED: the flow has nothing more to offer.
EFI_STATUS RunBootFlowFallback();

// The present index of the page on which a boot flow wants setup to open, if any.
std::optional<size_t> FindRequestedStartPage();

// Turns the operating system's request for setup into a boot flow.
void ProcessOsIndications();

}  // namespace post
