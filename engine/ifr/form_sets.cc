#include "engine/ifr/form_sets.h"

#include <algorithm>

#include "engine/core/driver_instance.h"
#include "engine/data/engine_state.h"
#include "uefi/handles.h"
#include "uefi/platform/raid_config.h"
#include "uefi/pool.h"
#include "uefi/protocols/device_path_to_text.h"
#include "uefi/protocols/hii_database.h"

namespace engine {
namespace {

std::optional<uefi::Buffer> ExportPackageList(EFI_HII_HANDLE hii_handle) {
  // A null handle would export the whole database.
  if (!hii_handle) return std::nullopt;

  size_t size = 0;
  if (Handles().hii_database->ExportPackageLists(Handles().hii_database, hii_handle, &size, nullptr) !=
      EFI_BUFFER_TOO_SMALL) {
    return std::nullopt;
  }
  auto list = uefi::Buffer::Allocate(size);
  if (!list || EFI_ERROR(Handles().hii_database->ExportPackageLists(Handles().hii_database, hii_handle, &size,
                                                                    list->data()))) {
    return std::nullopt;
  }
  return list;
}

bool HasForm(const FormsPackage& package, uint16_t form_id) {
  for (const IfrOp op : package.form_set().Inside()) {
    if ((op.Is(IfrOpcode::kForm) || op.Is(IfrOpcode::kFormMap)) && op[ifr::kFormId] == form_id) return true;
  }
  return false;
}

}  // namespace

std::vector<EFI_HII_HANDLE> ListHiiPackageLists() {
  const auto list = [](size_t& size, EFI_HII_HANDLE* handles) {
    return Handles().hii_database->ListPackageLists(Handles().hii_database, EFI_HII_PACKAGE_TYPE_ALL, nullptr,
                                                    &size, handles);
  };
  size_t size = 0;
  if (list(size, nullptr) != EFI_BUFFER_TOO_SMALL) return {};
  std::vector<EFI_HII_HANDLE> handles(size / sizeof(EFI_HII_HANDLE));
  if (EFI_ERROR(list(size, handles.data()))) return {};
  return handles;
}

std::optional<FormsPackage> GetFormSetFromHandle(EFI_HII_HANDLE hii_handle) {
  const auto list = ExportPackageList(hii_handle);
  return list ? FormsPackage::FirstOf(*list) : std::nullopt;
}

FormSetSelection& SendFormSelection() { return EngineState::Current().forms.send_form_selection; }

std::vector<FORM_SET_ITEM>& FormSetItems() { return EngineState::Current().forms.items; }

FORM_SET_ITEM* FindFormSetItem(EFI_HII_HANDLE hii_handle) {
  const auto item = std::ranges::find(FormSetItems(), hii_handle, &FORM_SET_ITEM::hii_handle);
  return item == FormSetItems().end() ? nullptr : &*item;
}

void CollectFormSetHandles() {
  const auto& selected = SendFormSelection().handles;
  for (const EFI_HII_HANDLE hii_handle : selected.empty() ? ListHiiPackageLists() : selected) {
    // Our own list holds only strings, in every language: exporting it would copy them all for nothing.
    if (hii_handle == Handles().own_hii_handle || FindFormSetItem(hii_handle)) continue;
    if (auto package = GetFormSetFromHandle(hii_handle)) {
      ReadFormSetClass(FormSetItems().emplace_back(FORM_SET_ITEM{hii_handle, std::move(package)}));
    }
  }
}

void ReadFormSetClass(FORM_SET_ITEM& item) {
  const IfrOp form_set = item.package->form_set();
  item.identity = {form_set[ifr::kFormSetGuid]};
  for (const IfrOp op : form_set.Inside()) {
    if (!op.Is(IfrOpcode::kGuid)) continue;
    if (op[ifr::kExtendedOpcode] == EFI_IFR_EXTEND_OP_CLASS)
      item.identity.form_class = op[ifr::kExtendedValue];
    if (op[ifr::kExtendedOpcode] == EFI_IFR_EXTEND_OP_SUBCLASS) {
      item.identity.subclass = op[ifr::kExtendedValue];
      return;
    }
  }
}

FORM_SET_ITEM* FindFormSetItemForForm(const PAGE_RECORD& page) {
  const FORMSET_RECORD* identity = GetFormSetRecord(page.form_set);
  if (!identity) return nullptr;
  for (FORM_SET_ITEM& item : FormSetItems()) {
    if (item.package && item.identity == *identity && HasForm(*item.package, page.form_id)) return &item;
  }
  return nullptr;
}

std::optional<FormSetTitle> GetFormSetTitle(EFI_HII_HANDLE hii_handle) {
  const FORM_SET_ITEM* item = FindFormSetItem(hii_handle);
  if (!item || !item->package) return std::nullopt;
  const IfrOp form_set = item->package->form_set();
  return FormSetTitle{form_set[ifr::kFormSetTitle], form_set[ifr::kFormSetHelp]};
}

EFI_HII_HANDLE FindRaidConfigHandle(uint16_t& number) {
  size_t matches = 0;
  for (const EFI_HII_HANDLE hii_handle : ListHiiPackageLists()) {
    const auto list = ExportPackageList(hii_handle);
    if (!list) break;
    if (ByteReader(*list).Guid() == rst::kConfigGuid && matches++ == number) {
      ++number;
      return hii_handle;
    }
  }
  return nullptr;
}

EFI_HANDLE GetPackageListDriver(EFI_HII_HANDLE hii_handle) {
  EFI_HANDLE driver = nullptr;
  if (!hii_handle ||
      EFI_ERROR(Handles().hii_database->GetPackageListHandle(Handles().hii_database, hii_handle, &driver)))
    return nullptr;
  return driver;
}

std::optional<uefi::DevicePath> GetHiiHandleDevicePath(EFI_HII_HANDLE hii_handle) {
  const auto* path = uefi::Get<EFI_DEVICE_PATH_PROTOCOL>(GetPackageListDriver(hii_handle));
  if (!path) return std::nullopt;
  return uefi::DevicePath::CopyOf(path);
}

std::optional<std::u16string> GetHiiHandleDevicePathText(EFI_HII_HANDLE hii_handle) {
  const auto path = GetHiiHandleDevicePath(hii_handle);
  const auto* to_text = uefi::Locate<EFI_DEVICE_PATH_TO_TEXT_PROTOCOL>();
  if (!path || !to_text) return std::nullopt;
  return uefi::TakePoolString(to_text->ConvertDevicePathToText(path->get(), false, false));
}

}  // namespace engine
