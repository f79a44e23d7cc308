// For a series of writes that goes on after one has failed.
#pragma once

#include "uefi/base.h"

namespace engine {

class FirstError {
 public:
  void Note(EFI_STATUS status) {
    if (EFI_ERROR(status) && !EFI_ERROR(status_)) status_ = status;
  }
  EFI_STATUS status() const { return status_; }

 private:
  EFI_STATUS status_ = EFI_SUCCESS;
};

}  // namespace engine
