// Turns member functions of the firmware's parts into the function pointers of its tables.
#pragma once

#include <type_traits>

#include "uefi/base.h"

namespace fake {

// Base of a part of which the machine has exactly one.
template <typename T>
class Part {
 public:
  Part(const Part&) = delete;
  static T& Instance() { return *static_cast<T*>(instance_); }

 protected:
  Part() { instance_ = this; }
  ~Part() { instance_ = nullptr; }

 private:
  static inline Part* instance_ = nullptr;
};

template <typename Member, typename Class>
Class ClassOf(Member Class::*);

template <typename Result, typename... Arguments>
using FirmwareFunction = Result(EFIAPI*)(Arguments...);

template <auto kMember>
struct Slot {
  template <typename Result, typename... Arguments>
  static Result EFIAPI Call(Arguments... arguments) {
    return (decltype(ClassOf(kMember))::Instance().*kMember)(arguments...);
  }

  template <typename Result, typename... Arguments>
  operator FirmwareFunction<Result, Arguments...>() const {
    return &Call<Result, Arguments...>;
  }
};

// A boot or runtime service.
template <auto kMember>
constexpr Slot<kMember> kService;

// Fills a slot whose answer is always the same.
template <EFI_STATUS kStatus>
struct Answer {
  template <typename... Arguments>
  static EFI_STATUS EFIAPI Call(Arguments...) {
    return kStatus;
  }

  template <typename... Arguments>
  operator FirmwareFunction<EFI_STATUS, Arguments...>() const {
    return &Call<Arguments...>;
  }
};

template <EFI_STATUS kStatus>
constexpr Answer<kStatus> kAlways;

}  // namespace fake
