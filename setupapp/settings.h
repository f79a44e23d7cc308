// What the graphical setup knows about the board and its forms. driver/settings.cc gives the values.
#pragma once

#include <span>

#include "uefi/base.h"

namespace setupapp {

// A form that never has a menu.
extern const uint16_t kMenulessForm;
// The first form of this form set has a menu only when another driver has asked to show it.
extern const EFI_GUID kOnRequestFormSet;

struct DefaultFavorite {
  EFI_STRING_ID prompt;
  uint16_t form_id;
};
extern const std::span<const DefaultFavorite> DEFAULT_FAVORITES;

// MyFavorites does not offer the questions of these forms.
extern const std::span<const uint16_t> TREE_MAP_NOT_EXPANDED_FORMS;
// The review and the event log do not list the questions of these.
extern const std::span<const uint16_t> REVIEW_EXCLUDED_FORMS;

// What an SSD is given as its password while it is erased. An erase that was cut off resumes with it, so it
// must stay the same from one firmware version to the next.
extern const char kSecureErasePassword[];

}  // namespace setupapp
