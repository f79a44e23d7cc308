// How the engine's pages hang together in Advanced Mode: which are tabs, and the way back from the others.
#pragma once

#include <vector>

#include "engine/data/model.h"

namespace setupapp {

bool IsBoardForm(const engine::PAGE_RECORD& page, uint16_t form_id);

bool HasFormMenu(const engine::PAGE_RECORD& page);
bool IsTopLevelForm(const engine::PAGE_RECORD& page);
std::vector<const engine::PAGE_RECORD*> ListTopLevelForms();
// The page itself or the ancestor that is a top-level form; null when there is none.
const engine::PAGE_RECORD* FindTopLevelForm(const engine::PAGE_RECORD& page);

// For the forms that were reached from somewhere else than their parent.
class ReturnFormList {
 public:
  bool ShouldRememberReturnForm(uint16_t from, uint16_t target) const;
  void RememberReturnForm(uint16_t from, uint16_t target);
  // Forgets every way to and from a page whose slot may be given to another form.
  void Forget(uint16_t page);

  // The remembered page, else the parent.
  uint16_t WayBackFrom(const engine::PAGE_RECORD& page) const;

 private:
  struct Way {
    uint16_t from;
    uint16_t target;
  };
  const Way* FindWayTo(uint16_t target) const;

  std::vector<Way> ways_;
};

}  // namespace setupapp
