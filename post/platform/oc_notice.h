// The pictures that join the logo: the overclocking notice, and the prompt of a very large screen.
#pragma once

namespace post {

// Stands in for the setup prompt where the system font would be too small.
void ShowUhdPostPicture();

// When the processor runs at least 1 % above its default frequency, says by how much under the logo.
void ShowOcNotice();

}  // namespace post
