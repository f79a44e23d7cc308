// Where the tests find their files.
#pragma once

#include <string>

namespace fake {

// The full path of a file of the repository.
std::string SourcePath(const std::string& relative);

// The full path of something that the build made, such as "resources.fv".
std::string BuildPath(const std::string& relative);

}  // namespace fake
