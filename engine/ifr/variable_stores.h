// The stores of one form set while it is parsed, and the variable records that they become.
#pragma once

#include <vector>

#include "engine/data/model.h"

namespace engine {

bool IsVarStore(IfrOp op);

// Gives up the variables of a package list that has gone. Edits that only its driver could have stored are
// dropped, and a form set that declares the same stores takes the records over.
void ReleaseVariables(EFI_HII_HANDLE hii_handle);

class VariableStores {
 public:
  // Also makes sure that the form set has its "Setup" record.
  VariableStores(EFI_HII_HANDLE hii_handle, const EFI_GUID& form_set);

  // Takes over the record of a store that the engine knows already, or adds one.
  void RegisterVarStore(IfrOp op);

  // Sets the variable and offset of a question.
  void GetQuestionVariable(CONTROL_RECORD& control);

 private:
  struct Store {
    uint16_t id;
    uint32_t variable;
  };

  uint32_t NameValueVariable(uint32_t store, const CONTROL_RECORD& control) const;
  void PlaceInScratchVariable(CONTROL_RECORD& control);

  EFI_HII_HANDLE hii_handle_;
  EFI_GUID form_set_;
  std::vector<Store> stores_;
  uint32_t scratch_used_ = 0;
};

}  // namespace engine
