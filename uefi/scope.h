// Clean-up bound to scope, for what has no owning type of its own.
#pragma once

#include <utility>

namespace uefi {

// Runs a function when the scope ends, unless dismissed.
template <class Function>
class [[nodiscard]] OnExit {
 public:
  explicit OnExit(Function function) : function_(std::move(function)) {}
  OnExit(const OnExit&) = delete;
  OnExit& operator=(const OnExit&) = delete;
  ~OnExit() {
    if (armed_) function_();
  }

  void Dismiss() { armed_ = false; }

 private:
  Function function_;
  bool armed_ = true;
};

// Gives a variable another value for a scope.
template <class T>
class [[nodiscard]] ScopedValue {
 public:
  ScopedValue(T& variable, std::type_identity_t<T> value)
      : variable_(variable), previous_(std::exchange(variable, std::move(value))) {}
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;
  ~ScopedValue() { variable_ = std::move(previous_); }

 private:
  T& variable_;
  T previous_;
};

// The owner of a state that lives longer than one call, for the code that the firmware calls without a
// context of ours. Of the owners of a kind, the one made last is in force until it goes, and then the one
// before it again: a host test's fixture makes one, and the code under test finds it.
template <class Owner>
class InForce {
 public:
  InForce(const InForce&) = delete;
  InForce& operator=(const InForce&) = delete;

  // One must exist.
  static Owner& Current() { return *current_; }
  static bool Exists() { return current_ != nullptr; }

 protected:
  InForce() : previous_(std::exchange(current_, static_cast<Owner*>(this))) {}
  ~InForce() { current_ = previous_; }

 private:
  static inline Owner* current_ = nullptr;
  Owner* const previous_;
};

}  // namespace uefi
