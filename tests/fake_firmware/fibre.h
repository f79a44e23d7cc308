// A second stack that takes turns with the test's own.
#pragma once

#include <cstddef>
#include <functional>

namespace fake {

class Fibre {
 public:
  // `body` starts at the first Resume and must never return.
  explicit Fibre(std::function<void()> body);
  Fibre(const Fibre&) = delete;
  ~Fibre();

  // From outside: runs the fibre until it yields.
  void Resume();
  // From inside: hands control back.
  void Yield();
  bool inside() const { return inside_; }

  // The most bytes of the stack that were ever in use.
  size_t StackHighWater() const;

 private:
  [[noreturn]] static void Enter(Fibre* self);

  std::function<void()> body_;
  std::byte* stack_;
  void* own_pointer_;
  void* caller_pointer_ = nullptr;
  const void* caller_stack_ = nullptr;
  size_t caller_stack_size_ = 0;
  bool inside_ = false;
};

}  // namespace fake
