// What the engine knows of the form sets of the HII database, and what it watches in them. Part of the
// engine's instance.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/data/model.h"
#include "engine/ifr/form_sets.h"
#include "uefi/base.h"
#include "uefi/event.h"

namespace engine {

struct FormsState {
  // All that happened to the forms of one package list since the queue was last applied. The forms
  // themselves are fetched only then, so that the latest are shown.
  struct Change {
    EFI_HII_HANDLE hii_handle;
    bool new_list = false;  // The handle is new, or has been given to another list.
    bool has_forms = false;
  };
  struct Form {
    EFI_HII_HANDLE hii_handle;
    uint16_t id;
  };
  struct RefreshGroup {
    uint16_t page;
    uefi::Event event;
  };

  // What SendForm was asked to show; while it is not running, the whole HII database.
  FormSetSelection send_form_selection;
  // The items of the last parse pass, and those that came later.
  std::vector<FORM_SET_ITEM> items;
  // How many form sets the last parse pass took in.
  uint64_t dynamic_page_count = 0;
  // The links that the root page has, counted as they are added.
  size_t root_link_count = 0;

  // The HII database's notifications of package changes, and what they told since the queue was applied.
  std::vector<EFI_HANDLE> registrations;
  std::vector<Change> queue;
  // A driver updates its forms by removing them and adding new ones. In between, this is its handle.
  EFI_HII_HANDLE awaited_handle = nullptr;
  // The form that was on display when it was removed.
  std::optional<Form> removed_shown_form;

  // The events of the refresh groups that the shown questions belong to.
  std::vector<RefreshGroup> refresh_groups;

  // The stores whose drivers are answering for them just now, innermost last.
  std::vector<const VARIABLE_RECORD*> stores_being_read;
};

}  // namespace engine
