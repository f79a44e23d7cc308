// Turns member functions of the firmware's parts into the function pointers of its tables.
#pragma once

#include <algorithm>
#include <type_traits>
#include <vector>

#include "uefi/base.h"

namespace fake {

// Base of a part of which the machine has exactly one.
template <typename T>
class Part {
 public:
  Part(const Part&) = delete;
  static T& Instance() { return *static_cast<T*>(instance_); }
  static bool Present() { return instance_ != nullptr; }

 protected:
  Part() { instance_ = this; }
  ~Part() { instance_ = nullptr; }

 private:
  static inline Part* instance_ = nullptr;
};

// Counts the calls into the firmware that are under way. Memory taken meanwhile is the firmware's, even when
// a driver's function that the firmware calls takes it.
class FirmwareCall {
 public:
  FirmwareCall() { ++under_way_; }
  ~FirmwareCall() { --under_way_; }
  FirmwareCall(const FirmwareCall&) = delete;

  static bool AnyUnderWay() { return under_way_ != 0; }

 private:
  static inline int under_way_ = 0;
};

// Marks a call through a protocol interface for its scope: one of the firmware's, called by a driver, or a
// driver's, called by the firmware. The handle database refuses to uninstall an interface meanwhile, and
// fails a call through one that was uninstalled.
class InterfaceCall {
 public:
  InterfaceCall(const void* interface, const EFI_GUID* guid);
  InterfaceCall(const InterfaceCall&) = delete;
  ~InterfaceCall() { under_way_.pop_back(); }

  static bool IsUnderWay(const void* interface) { return std::ranges::count(under_way_, interface) != 0; }

 private:
  static inline std::vector<const void*> under_way_;
};

template <class Protocol>
constexpr const EFI_GUID* GuidOf() {
  if constexpr (requires { Protocol::kGuid; }) return &Protocol::kGuid;
  return nullptr;
}

template <typename Member, typename Class>
Class ClassOf(Member Class::*);

template <typename Result, typename... Arguments>
using FirmwareFunction = Result(EFIAPI*)(Arguments...);

template <auto kMember>
struct Slot {
  template <typename Result, typename... Arguments>
  static Result EFIAPI Call(Arguments... arguments) {
    const FirmwareCall call;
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

template <auto kMember>
struct MethodSlot;

template <class Class, class Result, class... Arguments, Result (Class::*kMember)(Arguments...)>
struct MethodSlot<kMember> {
  template <class Protocol>
  static Result EFIAPI Call(Protocol* self, Arguments... arguments) {
    const FirmwareCall call;
    const InterfaceCall through(self, GuidOf<Protocol>());
    return (static_cast<Class*>(self)->*kMember)(arguments...);
  }

  template <class Protocol>
  constexpr operator FirmwareFunction<Result, Protocol*, Arguments...>() const {
    return &Call<Protocol>;
  }
};

// A protocol's member function, for a class of the firmware that derives from the protocol.
template <auto kMember>
constexpr MethodSlot<kMember> kMethod;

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
