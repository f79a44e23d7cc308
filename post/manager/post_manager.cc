#include "post/manager/post_manager.h"

#include "engine/core/globals.h"
#include "engine/upcalls.h"

namespace post {
namespace {

template <typename... Args>
EFI_STATUS EFIAPI Unsupported(Args...) {
  return EFI_UNSUPPORTED;
}

POST_STATE EFIAPI GetPostState() { return engine::PostState; }

EFI_STATUS EFIAPI InvalidateLogo() {
  engine::InvalidateBgrt();
  return EFI_SUCCESS;
}

}  // namespace

POST_MANAGER_PROTOCOL PostManager = {
    .BootFlowHandshake = Unsupported,
    .ShowPostMessage = Unsupported,
    .ShowPostMessageEx = Unsupported,
    .ShowQuietBootText = Unsupported,
    .ShowPostMessageBox = Unsupported,
    .ReturnToPostScreen = Unsupported,
    .SetPostCursor = Unsupported,
    .GetPostCursor = Unsupported,
    .StartProgressBar = Unsupported,
    .AdvanceProgressBar = Unsupported,
    .GetPostState = GetPostState,
    .ShowPostTextBox = Unsupported,
    .SetPostTextAttribute = Unsupported,
    .ShowPostMenu = Unsupported,
    .ShowPostMessageBoxEx = Unsupported,
    .ShowPostProgressBox = Unsupported,
    .GetPostTextAttribute = Unsupported,
    .ShowPostSelection = Unsupported,
};

LOGO_INVALIDATE_PROTOCOL LogoInvalidate = {InvalidateLogo};

}  // namespace post
