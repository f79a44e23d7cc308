// The main program of every host test binary. The driver lives on globals that are set up once, so each test
// gets a forked process of its own, and leaves it without running destructors, as the driver never does.
#include <fnmatch.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/fake_firmware/failure.h"

namespace {

constexpr unsigned kTimeLimitSeconds = 120;
constexpr unsigned kSlowTimeLimitSeconds = 900;
constexpr unsigned kMostParallelTests = 4;

// A child's test name and the memory file that collects its output. RunTests closes the file after
// the child has ended.
struct RunningTest {
  std::string name;
  int output;
};

// The patterns are separated by colons, and one match is enough. Without flags, fnmatch lets '*'
// match '/' and '.' as well.
bool MatchesAny(const std::string& name, const std::string& patterns) {
  std::istringstream list(patterns);
  for (std::string pattern; std::getline(list, pattern, ':');) {
    if (fnmatch(pattern.c_str(), name.c_str(), 0) == 0) return true;
  }
  return false;
}

// GoogleTest's filter: "WANTED:WANTED-UNWANTED:UNWANTED".
bool PassesFilter(const std::string& name) {
  // "A.*-A.Long" wants all of suite A but A.Long. With "-A.Long" the wanted part is empty, which
  // lets everything else pass.
  const std::string filter = GTEST_FLAG_GET(filter);
  const size_t dash = filter.find('-');
  const std::string wanted = filter.substr(0, dash);
  if (!wanted.empty() && !MatchesAny(name, wanted)) return false;
  return dash == std::string::npos || !MatchesAny(name, filter.substr(dash + 1));
}

// The second pattern is for parameterised suites, whose names have a prefix, as in
// "Sizes/SlowCopy.Works/0".
bool IsSlow(const std::string& name) { return MatchesAny(name, "Slow*:*/Slow*.*"); }

std::vector<std::string> SelectTests() {
  const char* slow = std::getenv("VELK_SLOW_TESTS");
  const bool with_slow = slow && std::strcmp(slow, "1") == 0;
  const testing::UnitTest& all = *testing::UnitTest::GetInstance();
  std::vector<std::string> names;
  for (int s = 0; s < all.total_test_suite_count(); ++s) {
    const testing::TestSuite& suite = *all.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const std::string name = std::string(suite.name()) + "." + suite.GetTestInfo(t)->name();
      if (PassesFilter(name) && (with_slow || !IsSlow(name))) names.push_back(name);
    }
  }
  return names;
}

[[noreturn]] void RunInThisProcess(const std::string& name, int output) {
  // Without this, a test would go on running after the parent had been killed.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  dup2(output, STDOUT_FILENO);
  // Both streams share one file and one position, so their writes follow each other instead of
  // overwriting.
  dup2(output, STDERR_FILENO);
  std::signal(SIGALRM, [](int) {
    std::fputs("The test ran out of real time here:\n", stderr);
    fake::PrintStackTrace();
    _exit(EXIT_FAILURE);
  });
  alarm(IsSlow(name) ? kSlowTimeLimitSeconds : kTimeLimitSeconds);
  // The child inherits the whole run's filter; the exact name narrows it to one test.
  GTEST_FLAG_SET(filter, name);
  const int result = RUN_ALL_TESTS();
  // _exit does not flush stdio, so buffered output would be lost.
  std::fflush(nullptr);
  _exit(result);
}

void PrintOutput(int output) {
  char chunk[4096];
  // The child wrote through the same open file, which leaves the shared position at the end.
  lseek(output, 0, SEEK_SET);
  for (ssize_t size; (size = read(output, chunk, sizeof chunk)) > 0;) std::fwrite(chunk, 1, size, stdout);
}

// Returns the names of the tests that failed.
std::vector<std::string> RunTests(const std::vector<std::string>& names) {
  // hardware_concurrency may return 0 when it does not know, which becomes 1; 16 processors still
  // give 4 places.
  const size_t places = std::clamp(std::thread::hardware_concurrency(), 1u, kMostParallelTests);
  std::map<pid_t, RunningTest> running;
  std::vector<std::string> failed;
  // Fills the free places first, and waits for a child once they are taken or no names are left.
  for (size_t next = 0; next < names.size() || !running.empty();) {
    if (next < names.size() && running.size() < places) {
      const RunningTest test{names[next++], memfd_create("test output", 0)};
      // Anything still buffered would be copied by fork and printed a second time, into the
      // child's output.
      std::fflush(nullptr);
      const pid_t child = test.output < 0 ? -1 : fork();
      if (child < 0) fake::Abort("cannot start a process for " + test.name);
      if (child == 0) RunInThisProcess(test.name, test.output);
      running[child] = test;
      continue;
    }
    int status = 0;
    const auto ended = running.extract(wait(&status));
    // Nothing was extracted if wait failed or returned a process that is not in the map.
    if (ended.empty()) continue;
    const RunningTest& test = ended.mapped();
    // Not zero for a failing exit code and also for a death by signal, so a crash counts as a
    // failure.
    if (status != 0) {
      failed.push_back(test.name);
      std::printf("---- %s\n", test.name.c_str());
    }
    // Whoever runs a single test is debugging it, and wants to see what it prints.
    if (status != 0 || names.size() == 1) PrintOutput(test.output);
    if (WIFSIGNALED(status)) std::printf("Ended by a signal: %s\n", strsignal(WTERMSIG(status)));
    close(test.output);
  }
  return failed;
}

}  // namespace

// Weak, so that a benchmark or a fuzzer can bring its own.
[[gnu::weak]] int main(int argc, char** argv) {
  GTEST_FLAG_SET(brief, true);
  testing::InitGoogleMock(&argc, argv);
  // Listing needs no processes of their own, and must come before SelectTests starts the normal
  // run.
  if (GTEST_FLAG_GET(list_tests)) _exit(RUN_ALL_TESTS());

  const std::vector<std::string> names = SelectTests();
  const std::vector<std::string> failed = RunTests(names);
  for (const std::string& name : failed) std::printf("FAILED %s\n", name.c_str());
  std::printf("%zu passed, %zu failed\n", names.size() - failed.size(), failed.size());
  std::fflush(nullptr);
  _exit(failed.empty() ? EXIT_SUCCESS : EXIT_FAILURE);
}
