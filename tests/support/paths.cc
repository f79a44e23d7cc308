/*
 * Prefixes a relative path with a folder macro, which must expand to a string literal.
 */
#include "tests/support/paths.h"

namespace fake {

std::string SourcePath(const std::string& relative) { return SOURCE_FOLDER "/" + relative; }
std::string BuildPath(const std::string& relative) { return BUILD_FOLDER "/" + relative; }

}  // namespace fake
