// Which package lists of the HII database take part, and our copy of the forms of each.
#pragma once

#include <optional>
#include <vector>

#include "engine/data/model.h"
#include "engine/ifr/forms_package.h"
#include "uefi/device_path.h"

namespace engine {

// What SendForm was asked to show. Without handles, the whole HII database takes part.
struct FormSetSelection {
  std::vector<EFI_HII_HANDLE> handles;
  std::optional<EFI_GUID> form_set;
};
FormSetSelection& SendFormSelection();

struct FORM_SET_ITEM {
  EFI_HII_HANDLE hii_handle = nullptr;
  std::optional<FormsPackage> package;  // none once the form set has been removed
  FORMSET_RECORD identity;
  bool handled = false;  // its pages are in the live tables
  bool counted = false;  // it takes part in DynamicPageCount
};

std::vector<EFI_HII_HANDLE> ListHiiPackageLists();

// A copy of the first forms package of the list; none when that is not a well-formed form set.
std::optional<FormsPackage> GetFormSetFromHandle(EFI_HII_HANDLE hii_handle);

// The items of the last parse pass, and those that came later.
std::vector<FORM_SET_ITEM>& FormSetItems();
FORM_SET_ITEM* FindFormSetItem(EFI_HII_HANDLE hii_handle);

// Makes an item of every selected package list that holds a form set.
void CollectFormSetHandles();

// Fills the item's identity from its package.
void ReadFormSetClass(FORM_SET_ITEM& item);

// The first item that has the identity of a compiled page's form set, and its form.
FORM_SET_ITEM* FindFormSetItemForForm(const PAGE_RECORD& page);

struct FormSetTitle {
  EFI_STRING_ID title;
  EFI_STRING_ID help;
};
std::optional<FormSetTitle> GetFormSetTitle(EFI_HII_HANDLE hii_handle);

// The package list of the RAID driver with that number, counted from 0, which is then raised; null when there
// are no more.
EFI_HII_HANDLE FindRaidConfigHandle(uint16_t& number);

// The driver that published a package list, or null; and its device path, if it has one.
EFI_HANDLE GetPackageListDriver(EFI_HII_HANDLE hii_handle);
std::optional<uefi::DevicePath> GetHiiHandleDevicePath(EFI_HII_HANDLE hii_handle);
std::optional<std::u16string> GetHiiHandleDevicePathText(EFI_HII_HANDLE hii_handle);

}  // namespace engine
