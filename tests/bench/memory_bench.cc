// How much memory and stack the graphical setup takes. The figures count all that this process allocates
// from the driver's start on, so they include the sample board's and the fake firmware's share.
#include <malloc.h>

#include <atomic>
#include <cerrno>

#include "setupapp/dialogs/edit_box.h"
#include "setupapp/dialogs/message_box.h"
#include "tests/bench/pass.h"
#include "tests/support/tour.h"

// The process's allocator, counted at each call, so that no peak between two looks goes unseen.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);
}

namespace {

std::atomic<size_t> bytes_in_use;
std::atomic<size_t> peak_bytes;

void* Counted(void* block) {
  if (!block) return nullptr;
  const size_t now = bytes_in_use += malloc_usable_size(block);
  size_t peak = peak_bytes;
  while (now > peak && !peak_bytes.compare_exchange_weak(peak, now)) {
  }
  return block;
}

void* Uncounted(void* block) {
  if (block) bytes_in_use -= malloc_usable_size(block);
  return block;
}

}  // namespace

extern "C" {
void* malloc(size_t size) { return Counted(__libc_malloc(size)); }
void* calloc(size_t count, size_t size) { return Counted(__libc_calloc(count, size)); }
void* realloc(void* block, size_t size) {
  // A failed realloc leaves the block as it was.
  const size_t old = block ? malloc_usable_size(block) : 0;
  void* moved = __libc_realloc(block, size);
  if (!moved && size != 0) return nullptr;
  bytes_in_use -= old;
  return Counted(moved);
}
void free(void* block) { __libc_free(Uncounted(block)); }
void* memalign(size_t alignment, size_t size) { return Counted(__libc_memalign(alignment, size)); }
void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }
int posix_memalign(void** block, size_t alignment, size_t size) {
  *block = memalign(alignment, size);
  return *block || size == 0 ? 0 : ENOMEM;
}
}

namespace {

constexpr double kKiB = 1024;
constexpr double kMiB = 1024 * kKiB;

double BytesInUse() { return static_cast<double>(bytes_in_use); }

using Memory = TourTest;

TEST_F(Memory, Bench) {
  const double at_start = BytesInUse();
  peak_bytes = bytes_in_use.load();
  double peak_shown = 0;
  const Look measure = [&](const std::string&) {
    peak_shown = std::max(peak_shown, BytesInUse() - at_start);
  };
  EnterTourSetup();
  VisitForms(measure);
  VisitPages(measure);

  VisitDialogs(measure);
  const double before = BytesInUse();
  for (int round = 0; round < 100; ++round) VisitDialogs(measure);
  const double growth = BytesInUse() - before;

  // The deepest that a person can get: a tool that a driver's callback runs, its edit box, a message over
  // that, and the screen capture's boxes on top.
  OpenTab("Tool");
  Open("Overclocking Profile");
  InSetup([] { setupapp::RunEditBox(u"Name", u"Name", u"", 8); });
  InSetup([] { setupapp::ShowMessageBox(u"Title", u"Message"); });
  Press(Key::F12);
  Press(Key::Enter);
  FinishAnimations();

  EXPECT_LE(bench::Report("peak_pool_mib", (static_cast<double>(peak_bytes) - at_start) / kMiB), 64);
  bench::Report("peak_shown_mib", peak_shown / kMiB);
  EXPECT_LE(bench::Report("pool_growth_kib", growth / kKiB), 64);
  EXPECT_LE(bench::Report("stack_kib", firmware.processor.StackHighWater() / kKiB), 96);
}

}  // namespace
