// The platform's messages about what went wrong during POST.
#pragma once

namespace post {

// Has the platform collect and show them. The user's answer may ask for setup.
void ShowPostNotices();

}  // namespace post
