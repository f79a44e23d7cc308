// A list of other drivers' callbacks that the firmware walks while it calls them.
#pragma once

#include <string>

#include "tests/fake_firmware/failure.h"

namespace fake {

// The stock firmware walks such a list in place: its keyboard and its HII database crash when a callback
// takes itself out of the list. So while a walk is under way, any change to the list fails the test.
class CallbackList {
 public:
  // `callback` and `walker` name the two in the failure, as in "a key notification" and "the keyboard".
  CallbackList(const char* callback, const char* walker) : callback_(callback), walker_(walker) {}
  CallbackList(const CallbackList&) = delete;

  // Marks a walk of the list for a scope.
  class Walk {
   public:
    explicit Walk(CallbackList& list) : list_(list) {
      ++list_.walks_;
      ++all_walks_;
    }
    Walk(const Walk&) = delete;
    ~Walk() {
      --list_.walks_;
      --all_walks_;
    }

   private:
    CallbackList& list_;
  };

  // Whether any list is being walked, so that a callback runs.
  static bool AnyWalkUnderWay() { return all_walks_ != 0; }

  // Fails the test when `service` is called while the list is being walked.
  void RefuseChange(const char* service) const {
    if (walks_ == 0) return;
    Fail(std::string(service) + " from inside " + callback_ + ", while " + walker_ + " walks their list");
  }

 private:
  const char* callback_;
  const char* walker_;
  int walks_ = 0;
  static inline int all_walks_ = 0;
};

}  // namespace fake
