// How the fake firmware reports that it was misused.
#pragma once

#include <string>

namespace fake {

// Fails the running test and lets it go on. Outside a test (in a fuzzer or a benchmark) it ends the process.
void Fail(const std::string& reason);

// Fails the test and ends its process: for what no caller could carry on from.
[[noreturn]] void Abort(const std::string& reason);

// Prints the callers of this function, in builds that have a sanitizer.
void PrintStackTrace();

}  // namespace fake
