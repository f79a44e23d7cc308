// Which page the text-mode browser is on, and the way back from it.
#pragma once

#include <optional>
#include <vector>

#include "engine/data/model.h"

namespace engine {

class FrameContents;

// The pages that led to the current one. They are remembered by their form, since a driver that updates
// its forms can move them to other places in the page table.
class PageHistory {
 public:
  // Notes a move. Going to a page that is already in the history cuts it back to that page.
  void PageHistoryRecord(size_t from_page, size_t to_page);

  // The page from which this one was entered, if it is known and still there.
  std::optional<size_t> PageHistoryFindPrevious(size_t page) const;

  void Clear() { forms_.clear(); }

 private:
  struct Form {
    EFI_HII_HANDLE handle;
    uint16_t id;

    bool operator==(const Form&) const = default;
  };

  static Form FormOf(size_t page);

  std::vector<Form> forms_;
};

struct Navigation {
  size_t current_page = kRootPage;
  PageHistory history;
  bool redraw = true;
  bool exit = false;
};

// Shows the message of the first INCONSISTENT_IF of the page that holds. The page must then not be left.
bool CheckPageInconsistency(const PAGE_RECORD& page);

// Leaves the current page, whose controls are `page_area`; on a top-level page, offers to leave setup.
void GoBackOrExit(Navigation& navigation, FrameContents& page_area);

}  // namespace engine
