/*
 * Reports a misuse to gtest when a test is running and ends the process otherwise, with a stack
 * trace where the program has a sanitizer.
 */
#include "tests/fake_firmware/failure.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

extern "C" [[gnu::weak]] void __sanitizer_print_stack_trace();

namespace fake {

void Fail(const std::string& reason) {
  if (!testing::UnitTest::GetInstance()->current_test_info()) Abort(reason);
  ADD_FAILURE() << "fake firmware: " << reason;

  // A fault inside a polling loop repeats; the first trace tells the story.
  static bool traced = false;
  if (!traced && testing::Test::HasFailure()) {
    traced = true;
    PrintStackTrace();
  }
}

void Abort(const std::string& reason) {
  // abort does not flush stdio, so without this the output before the failure could be lost.
  std::fflush(stdout);
  std::fprintf(stderr, "Failure in the fake firmware: %s\n", reason.c_str());
  PrintStackTrace();
  std::abort();
}

void PrintStackTrace() {
  if (__sanitizer_print_stack_trace) __sanitizer_print_stack_trace();
}

}  // namespace fake
