// What the compiler and the standard library's headers expect of libstdc++. Where that would throw, the
// machine stops.
#include <bits/functexcept.h>

#include <cstdlib>
#include <exception>
#include <new>

#include "runtime/start.h"

namespace {

[[noreturn]] void OutOfMemory() { runtime::Halt("out of memory"); }

}  // namespace

void* operator new(size_t size) {
  void* block = malloc(size);
  if (!block) OutOfMemory();
  return block;
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return malloc(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return malloc(size); }

void operator delete(void* block) noexcept { free(block); }
void operator delete[](void* block) noexcept { free(block); }
void operator delete(void* block, size_t) noexcept { free(block); }
void operator delete[](void* block, size_t) noexcept { free(block); }

namespace std {

const nothrow_t nothrow{};

void terminate() noexcept { abort(); }
void __throw_bad_alloc() { OutOfMemory(); }
void __throw_bad_array_new_length() { OutOfMemory(); }
void __throw_bad_function_call() { runtime::Halt("call of an empty function"); }
void __throw_length_error(const char* what) { runtime::Halt(what); }
void __throw_logic_error(const char* what) { runtime::Halt(what); }
void __throw_out_of_range(const char* what) { runtime::Halt(what); }
void __throw_out_of_range_fmt(const char*, ...) { runtime::Halt("index out of range"); }

}  // namespace std

extern "C" {

void __cxa_pure_virtual() { runtime::Halt("call of a pure virtual function"); }
void __cxa_throw_bad_array_new_length() { OutOfMemory(); }

// An image never exits, so the destructors of its globals never run.
void* __dso_handle;
int __cxa_atexit(void (*)(void*), void*, void*) { return 0; }

}  // extern "C"
