#include "tests/fake_firmware/fibre.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>
#include <utility>

#include "tests/fake_firmware/failure.h"

// Null unless the program is built with the address sanitizer, which must be told of every change of stack.
extern "C" {
[[gnu::weak]] void __sanitizer_start_switch_fiber(void** fake_stack, const void* bottom, size_t size);
[[gnu::weak]] void __sanitizer_finish_switch_fiber(void* fake_stack, const void** bottom, size_t* size);
[[gnu::weak]] void __asan_unpoison_memory_region(const volatile void* address, size_t size);
}

// Saves the callee-saved registers and the stack pointer in `*from`, and goes on from `to`. `argument` stays
// in its register, so a fresh stack's entry function receives it. The sanitizer does not support swapcontext.
extern "C" void FakeSwitchStack(void* argument, void** from, void* to);
asm(R"(
  .pushsection .text
  .type FakeSwitchStack, @function
FakeSwitchStack:
  .irp name, rbp, rbx, r12, r13, r14, r15
  push %\name
  .endr
  mov %rsp, (%rsi)
  mov %rdx, %rsp
  .irp name, r15, r14, r13, r12, rbx, rbp
  pop %\name
  .endr
  ret
  .popsection
)");

namespace fake {
namespace {

// Far more than a firmware's stack, because the sanitizers make frames several times larger.
constexpr size_t kStackSize = 8 << 20;
constexpr size_t kGuardSize = 256 << 10;

// What FakeSwitchStack finds on a stack that has not run yet.
struct FirstFrame {
  uint64_t registers[6];
  void (*entry)(Fibre*);
  void* return_address;
};

void BeforeSwitch(void** fake_stack, const void* bottom, size_t size) {
  if (__sanitizer_start_switch_fiber) __sanitizer_start_switch_fiber(fake_stack, bottom, size);
}

void AfterSwitch(void* fake_stack, const void** old_bottom, size_t* old_size) {
  if (__sanitizer_finish_switch_fiber) __sanitizer_finish_switch_fiber(fake_stack, old_bottom, old_size);
}

}  // namespace

Fibre::Fibre(std::function<void()> body) : body_(std::move(body)) {
  void* memory = mmap(nullptr, kGuardSize + kStackSize, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (memory == MAP_FAILED) Abort("no memory for a stack");
  mprotect(memory, kGuardSize, PROT_NONE);
  stack_ = static_cast<std::byte*>(memory) + kGuardSize;
  own_pointer_ = new (stack_ + kStackSize - sizeof(FirstFrame)) FirstFrame{{}, &Enter, nullptr};
}

Fibre::~Fibre() {
  // The frames that were abandoned here have left their red zones poisoned.
  if (__asan_unpoison_memory_region) __asan_unpoison_memory_region(stack_, kStackSize);
  munmap(stack_ - kGuardSize, kGuardSize + kStackSize);
}

void Fibre::Enter(Fibre* self) {
  AfterSwitch(nullptr, &self->caller_stack_, &self->caller_stack_size_);
  self->body_();
  Abort("the body of a fibre returned");
}

void Fibre::Resume() {
  void* fake_stack = nullptr;
  inside_ = true;
  BeforeSwitch(&fake_stack, stack_, kStackSize);
  FakeSwitchStack(this, &caller_pointer_, own_pointer_);
  AfterSwitch(fake_stack, nullptr, nullptr);
  inside_ = false;
}

void Fibre::Yield() {
  void* fake_stack = nullptr;
  BeforeSwitch(&fake_stack, caller_stack_, caller_stack_size_);
  FakeSwitchStack(this, &own_pointer_, caller_pointer_);
  AfterSwitch(fake_stack, &caller_stack_, &caller_stack_size_);
}

[[gnu::no_sanitize_address]] size_t Fibre::StackHighWater() const {
  const auto* words = reinterpret_cast<const volatile uint64_t*>(stack_);
  size_t untouched = 0;
  while (untouched < kStackSize && words[untouched / sizeof *words] == 0) untouched += sizeof *words;
  return kStackSize - untouched;
}

}  // namespace fake
