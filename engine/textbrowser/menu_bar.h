// The row of top-level pages in the text-mode browser.
#pragma once

#include <string>
#include <vector>

#include "engine/textbrowser/browser_options.h"
#include "engine/textscreen/control.h"

namespace engine {

// The pages that the menu bar offers.
std::vector<const PAGE_RECORD*> ListMenuPages();

// Reports Selected, with a page's index. Below a top-level page it shows only that page's entry.
class MENU_BAR_CONTROL : public CONTROL {
 public:
  EFI_STATUS Initialize(const CONTROL_RECORD& record) override;
  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(ACTION_INPUT& input) override;

 private:
  struct Window {
    size_t first;
    size_t end;
  };

  int UsableColumns() const;
  std::u16string EntryText(size_t entry) const;
  Window FindCurrentWindow() const;

  std::vector<const PAGE_RECORD*> entries_;
  size_t current_ = 0;
  bool in_sub_page_ = false;
  ControlColours colours_{};
};

}  // namespace engine
