// The calls of the C library that would need an operating system. The rest of it comes from musl.
#include <semaphore.h>

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/start.h"

extern "C" {

void abort() noexcept { runtime::Halt("internal error"); }

void __assert_fail(const char* condition, const char*, unsigned, const char*) noexcept {
  runtime::Halt(condition);
}

int* __errno_location() noexcept {
  static int error;
  return &error;
}
[[gnu::alias("__errno_location")]] int* ___errno_location() noexcept __attribute__((const));

char* getenv(const char*) noexcept { return nullptr; }

// Skia waits on a semaphore only for a lock that is held, and with one thread nobody else could release it.
int sem_init(sem_t*, int, unsigned) noexcept { return 0; }
int sem_destroy(sem_t*) noexcept { return 0; }
int sem_post(sem_t*) noexcept { return 0; }
int sem_wait(sem_t*) { runtime::Halt("deadlock"); }

// What musl's snprintf refers to for streams, %m and %ls, none of which is used.
int __lockfile(FILE*) { return 0; }
void __unlockfile(FILE*) {}
void __stdio_exit_needed() {}
char* strerror(int) noexcept { return const_cast<char*>(""); }
int wctomb(char*, wchar_t) noexcept { return -1; }

}  // extern "C"
