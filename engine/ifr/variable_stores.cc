#include "engine/ifr/variable_stores.h"

#include <algorithm>
#include <optional>

#include "engine/ifr/config_routing.h"
#include "engine/ifr/form_sets.h"
#include "engine/ifr/limits.h"
#include "engine/ifr/question.h"
#include "engine/strings/hii_strings.h"
#include "engine/variables/cache.h"
#include "uefi/text.h"
#include "uefi/variables.h"

namespace engine {
namespace {

using enum IfrOpcode;

// The variable in which a form set's questions without storage keep their values.
constexpr std::u16string_view kScratchName = u"(no storage)";

template <class Predicate>
std::optional<uint32_t> FindVariable(const EFI_GUID& guid, Predicate matches) {
  for (uint32_t index = 0; const VARIABLE_RECORD* variable = GetVariableRecord(index); ++index) {
    if (variable->guid == guid && matches(index, *variable)) return index;
  }
  return std::nullopt;
}

uint32_t AddVariable(VARIABLE_RECORD variable) {
  const uint32_t index = AddVariableRecord(std::move(variable));
  CheckVariableLimit(Variables().size());
  return index;
}

std::u16string NameAt(IfrOp op, size_t offset) {
  const ByteSpan field = op.Bytes(offset);
  return uefi::ToUcs2(ByteReader(field).AsciiField(field.size()));
}

VARIABLE_RECORD ReadVarStore(IfrOp op) {
  if (op.Is(kVarStore)) {
    return {.guid = op[ifr::kBufferStoreGuid],
            .name = NameAt(op, ifr::kBufferStoreNameOffset),
            .store_id = op[ifr::kBufferStoreId],
            .size = op[ifr::kBufferStoreSize]};
  }
  if (op.Is(kVarStoreNameValue)) {
    return {.guid = op[ifr::kStoreGuid], .store_id = op[ifr::kStoreId], .flags = kVariableNameValue};
  }
  return {.guid = op[ifr::kStoreGuid],
          .name = NameAt(op, ifr::kEfiStoreNameOffset),
          .attributes = op[ifr::kEfiStoreAttributes],
          .store_id = op[ifr::kStoreId],
          .flags = kVariableByName,
          .size = op[ifr::kEfiStoreSize]};
}

bool IsFreeFor(const VARIABLE_RECORD& known, EFI_HII_HANDLE hii_handle) {
  return !known.hii_handle || known.hii_handle == hii_handle;
}

// A store is its driver's, whichever of its form sets declares it: two that share one have one record, and so
// one cache entry that holds the edits of both.
bool IsSameDriver(EFI_HII_HANDLE a, EFI_HII_HANDLE b) {
  if (a == b) return true;
  const EFI_HANDLE driver = a && b ? GetPackageListDriver(a) : nullptr;
  return driver && driver == GetPackageListDriver(b);
}

bool MayTakeOver(const VARIABLE_RECORD& store, uint32_t index, const VARIABLE_RECORD& known) {
  if (store.Has(kVariableNameValue) != known.Has(kVariableNameValue)) return false;
  if (store.Has(kVariableNameValue)) return IsFreeFor(known, store.hii_handle);
  const bool own = IsSameDriver(known.hii_handle, store.hii_handle);
  return known.name == store.name && (own || index == kSetupVariable || IsDirectNvramVariable(index, known) ||
                                      (!known.hii_handle && known.size == store.size));
}

// The room that a question needs, whichever of its options happen to be suppressed.
size_t WidestValue(const CONTROL_RECORD& control) {
  size_t width = GetQuestionWidth(control.question);
  for (const IfrOp op : control.question.Inside()) {
    if (!control.question.Is(kOrderedList) || !op.Is(kOneOfOption)) continue;
    width = std::max(width, control.question[ifr::kMaxContainers] * GetTypeWidth(op[ifr::kOptionType]));
  }
  return width;
}

}  // namespace

bool IsVarStore(IfrOp op) { return op.Is(kVarStore) || op.Is(kVarStoreNameValue) || op.Is(kVarStoreEfi); }

// Another live form set that names the variable, which then keeps it and its edits.
EFI_HII_HANDLE OtherFormSetOf(uint32_t index, EFI_HII_HANDLE leaving) {
  for (const auto& page : Pages()) {
    if (!page->hii_handle || page->hii_handle == leaving) continue;
    for (const CONTROL_RECORD* control : page->controls) {
      if (control->variable == index && control->hii_handle == page->hii_handle) return page->hii_handle;
    }
  }
  return nullptr;
}

void ReleaseVariables(EFI_HII_HANDLE hii_handle) {
  for (uint32_t index = 0; VARIABLE_RECORD* variable = GetVariableRecord(index); ++index) {
    if (variable->hii_handle != hii_handle) continue;
    variable->hii_handle = OtherFormSetOf(index, hii_handle);
    if (variable->hii_handle) continue;
    // The entry goes whole, the driver's last answer too: a store that comes back is read again.
    if (index < CurrentCache().size() && !IsDirectNvramVariable(index, *variable))
      UnloadCachedVariable(index);
  }
}

VariableStores::VariableStores(EFI_HII_HANDLE hii_handle, const EFI_GUID& form_set)
    : hii_handle_(hii_handle), form_set_(form_set) {
  const auto is_setup = [](uint32_t, const VARIABLE_RECORD& known) {
    return known.name == u"Setup" || known.name == u"setup";
  };
  if (!FindVariable(form_set, is_setup)) AddVariable({form_set, u"Setup", uefi::kPersistentRuntime});
}

void VariableStores::RegisterVarStore(IfrOp op) {
  VARIABLE_RECORD store = ReadVarStore(op);
  store.hii_handle = hii_handle_;
  // An early form of VARSTORE_EFI has no name. Its questions are left without storage.
  if (op.Is(kVarStoreEfi) && store.name.empty()) return;

  auto index =
      FindVariable(store.guid, [&](uint32_t at, const auto& known) { return MayTakeOver(store, at, known); });
  if (index) {
    VARIABLE_RECORD& known = *Variables()[*index];
    known.hii_handle = hii_handle_;
    // Declaring one of the engine's own variables must not make a save write it.
    known.flags = (known.flags & (kVariableNeverWritten | kVariableNoStorage)) | store.flags;
    known.store_id = store.store_id;
    if (!store.Has(kVariableNameValue)) {
      // A store that its driver's forms now make smaller must not be written at its old size.
      if (store.size != known.size && IsRoutedStore(*index)) ResizeCachedStore(*index, store.size);
      known.size = store.size;
    }
  } else {
    index = AddVariable(store);
  }
  stores_.push_back({static_cast<uint16_t>(store.store_id), *index});
}

void VariableStores::GetQuestionVariable(CONTROL_RECORD& control) {
  const uint16_t id = control.question[ifr::kVarStoreId];
  const auto store = std::ranges::find(stores_, id, &Store::id);
  if (id == 0 || store == stores_.end()) return PlaceInScratchVariable(control);

  if (Variables()[store->variable]->Has(kVariableNameValue)) {
    control.variable = NameValueVariable(store->variable, control);
  } else {
    control.variable = store->variable;
    control.offset = control.question[ifr::kVarStoreInfo];
  }
}

// Each name of a name/value store is a variable of its own. The first takes the store's record.
uint32_t VariableStores::NameValueVariable(uint32_t store, const CONTROL_RECORD& control) const {
  VARIABLE_RECORD named = *Variables()[store];
  named.name = GetHiiString(hii_handle_, control.question[ifr::kVarStoreInfo]).value_or(u"");
  named.size = WidestValue(control);

  const auto index = FindVariable(named.guid, [&](uint32_t, const VARIABLE_RECORD& known) {
    return known.Has(kVariableNameValue) && IsFreeFor(known, hii_handle_) &&
           (known.name == named.name || known.name.empty());
  });
  if (!index) return AddVariable(std::move(named));
  *Variables()[*index] = std::move(named);
  return *index;
}

void VariableStores::PlaceInScratchVariable(CONTROL_RECORD& control) {
  const auto index = FindVariable(form_set_, [&](uint32_t, const VARIABLE_RECORD& known) {
    return IsFreeFor(known, hii_handle_) && known.name == kScratchName && known.Has(kVariableNoStorage);
  });
  control.variable = index ? *index
                           : AddVariable({.guid = form_set_,
                                          .name = std::u16string(kScratchName),
                                          .flags = kVariableNoStorage | kVariableNeverWritten});
  control.offset = scratch_used_;
  scratch_used_ += std::max(WidestValue(control), control.standard_default.size());

  VARIABLE_RECORD& scratch = *Variables()[control.variable];
  scratch.hii_handle = hii_handle_;
  scratch.size = scratch_used_;
}

}  // namespace engine
