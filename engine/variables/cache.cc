#include "engine/variables/cache.h"

#include <algorithm>

#include "engine/core/globals.h"
#include "engine/core/hooks.h"
#include "engine/data/model.h"
#include "engine/ifr/config_routing.h"
#include "engine/strings/languages.h"
#include "engine/variables/load_order.h"
#include "uefi/variables.h"

namespace engine {
namespace {

// The current cache before any edits. A store that refuses every write must not make each save fail.
VARIABLE_CACHE unedited_values;

// Driver stores that refused to be read since the cache was last built or the store reloaded. Every
// condition that tests one of their questions would otherwise ask the driver again.
std::vector<bool> refused_stores;

bool HasRefused(uint32_t index) { return index < refused_stores.size() && refused_stores[index]; }

void RememberRefusal(uint32_t index) {
  const VARIABLE_RECORD* record = GetVariableRecord(index);
  if (!record || record->Has(kVariableNoStorage) || IsDirectNvramVariable(index, *record)) return;
  if (index >= refused_stores.size()) refused_stores.resize(index + 1);
  refused_stores[index] = true;
}

void ForgetRefusal(uint32_t index) {
  if (index < refused_stores.size()) refused_stores[index] = false;
}

ByteSpan PeekEntry(const VARIABLE_CACHE& cache, uint32_t index) {
  return index < cache.size() ? ByteSpan(cache[index]) : ByteSpan();
}

ByteVector& Entry(VARIABLE_CACHE& cache, uint32_t index) {
  if (index >= cache.size()) cache.resize(std::max<size_t>(index + 1, Variables().size()));
  return cache[index];
}

// Copies, so that a buffer handed out by the setup services stays where it is.
void LoadEntry(VARIABLE_CACHE& cache, uint32_t index, const ByteVector& value) {
  Entry(cache, index) = value;
  if (&cache != &CurrentCache) return;
  // An order without its markers would have the next save enable every option.
  if (InSetup) MarkDisabledEntries(index, cache[index]);
  AcceptCachedVariable(index);
}

// The engine's own bookkeeping for the forms, which the user does not edit.
bool IsBookkeeping(uint32_t index) {
  const auto within = [index](uint32_t first, uint32_t last) { return index >= first && index <= last; };
  return index == kSystemAccessVariable || within(9, 15) || within(17, 20) ||
         index == kDriverOptionCountVariable || within(24, 30);
}

std::optional<uint16_t> StoredLanguageIndex() {
  const std::string& code = GetPlatformLanguage(true);
  for (size_t i = 0; i < LanguageList.size(); ++i) {
    if (LanguageList[i].code == code) return i;
  }
  return std::nullopt;
}

// The whole new image of one of the three orders; nothing for any other variable.
std::optional<ByteVector> EditedOrder(uint32_t index, size_t offset, uint16_t number) {
  if (index == kLegacyDevOrderVariable) return UpdateLegacyDevOrderEntry(number, offset);
  const auto kind = LoadOrderKind(index);
  const auto list = kind ? ListLoadOptions(*kind) : std::nullopt;
  if (!list) return std::nullopt;
  return EditLoadOrderEntry(*list, GetVariableCopy(index), offset / sizeof(uint16_t), number);
}

EFI_STATUS ApplyEdit(uint32_t index, size_t offset, ByteSpan value) {
  const auto number = static_cast<uint16_t>(ByteReader(value).Unsigned(value.size()));
  if (index == kLanguageVariable && number < LanguageList.size()) {
    Entry(CurrentCache, index) = ByteWriter().AsciiString(LanguageList[number].code).Take();
    return SetSetupVariable(index, CopyCachedVariable(index));
  }
  if (const auto order = EditedOrder(index, offset, number))
    return WriteVariableCache(CurrentCache, index, 0, *order);
  return WriteVariableCache(CurrentCache, index, offset, value);
}

// Reading every store through its driver is slow, so the graphical front end makes do with the last reading.
void UpdateSnapshot() {
  if (NvramSnapshot.size() == Variables().size() && PostState > POST_STATE::kInSetup) return;
  VARIABLE_CACHE snapshot;
  for (uint32_t index = 0; index < Variables().size(); ++index) snapshot.push_back(GetSetupVariable(index));
  NvramSnapshot = std::move(snapshot);
}

// EFI_NOT_FOUND when storage has no value; any other error when it may have one.
EFI_STATUS ReadStorage(uint32_t index, ByteVector& value) {
  VARIABLE_RECORD* record = GetVariableRecord(index);
  if (!record) return EFI_NOT_FOUND;
  if (record->Has(kVariableNoStorage)) {
    const ByteSpan cached = PeekEntry(CurrentCache, index);
    value = cached.empty() ? ByteVector(record->size) : ToVector(cached);
    return value.empty() ? EFI_NOT_FOUND : EFI_SUCCESS;
  }
  if (!IsDirectNvramVariable(index, *record)) {
    // Drivers answer with all kinds of errors for a store that they have yet to write.
    const EFI_STATUS status = ExtractConfigValue(*record, 0, record->size, value);
    return EFI_ERROR(status) && status != EFI_OUT_OF_RESOURCES ? EFI_NOT_FOUND : status;
  }

  uefi::Variable stored;
  const EFI_STATUS status = uefi::ReadVariable(record->name.c_str(), record->guid, stored);
  if (EFI_ERROR(status)) return status;
  record->attributes = stored.attributes;
  value = std::move(stored.data);
  return EFI_SUCCESS;
}

}  // namespace

ByteVector GetSetupVariable(uint32_t index) {
  ByteVector value;
  ReadStorage(index, value);
  return value;
}

bool IsVariableMissing(uint32_t index) {
  ByteVector value;
  return ReadStorage(index, value) == EFI_NOT_FOUND;
}

SaveBatch::Ticket QueueStorageWrite(SaveBatch& batch, uint32_t index, ByteSpan data) {
  const VARIABLE_RECORD* record = GetVariableRecord(index);
  if (!record || data.empty()) return batch.Failed(EFI_INVALID_PARAMETER);
  if (record->Has(kVariableNeverWritten | kVariableNoStorage)) return std::nullopt;
  if (!IsDirectNvramVariable(index, *record)) {
    auto configuration = BuildRouteConfig(*record, data);
    return configuration ? batch.Route(*record, std::move(*configuration)) : batch.Failed(EFI_NOT_FOUND);
  }
  const uint32_t attributes = record->attributes != 0 ? record->attributes : uefi::kPersistentRuntime;
  return batch.Write(record->name, record->guid, attributes, ToVector(data));
}

void RefreshStoredLanguage(uint32_t index) {
  if (index == kLanguageVariable) GetPlatformLanguage(true);
}

EFI_STATUS StoreSetupVariable(uint32_t index, ByteSpan data) {
  SaveBatch batch;
  const SaveBatch::Ticket write = QueueStorageWrite(batch, index, data);
  batch.Run();
  RefreshStoredLanguage(index);
  return batch.Status(write);
}

EFI_STATUS SetSetupVariable(uint32_t index, ByteSpan data) {
  const EFI_STATUS status = StoreSetupVariable(index, data);
  if (!EFI_ERROR(status)) ReloadCachedVariable(index);
  return status;
}

EFI_STATUS ReadVariableCache(VARIABLE_CACHE& cache, uint32_t index, size_t offset, MutableByteSpan out) {
  std::fill(out.begin(), out.end(), 0);
  if (index >= Variables().size() || out.empty()) return EFI_INVALID_PARAMETER;

  ByteSpan entry = PeekEntry(cache, index);
  ByteVector stored;
  if (entry.empty()) {
    if (HasRefused(index)) return EFI_INVALID_PARAMETER;
    if (ReadStorage(index, stored) == EFI_NOT_FOUND) RememberRefusal(index);
    if (stored.empty()) return EFI_INVALID_PARAMETER;
    if (!cache.empty()) LoadEntry(cache, index, stored);
    entry = stored;
  }
  if (offset < entry.size())
    std::copy_n(&entry[offset], std::min(out.size(), entry.size() - offset), out.begin());
  return EFI_SUCCESS;
}

EFI_STATUS WriteVariableCache(VARIABLE_CACHE& cache, uint32_t index, size_t offset, ByteSpan value) {
  if (index >= Variables().size() || value.empty()) return EFI_INVALID_PARAMETER;
  // A save writes the whole entry, so zeros must not stand in for stored bytes that were never loaded.
  if (&cache == &CurrentCache && PeekEntry(cache, index).empty()) {
    ByteVector stored;
    const EFI_STATUS status = ReadStorage(index, stored);
    if (EFI_ERROR(status) && status != EFI_NOT_FOUND) return status;
    LoadEntry(cache, index, stored);
  }
  ByteVector& entry = Entry(cache, index);
  entry.resize(std::max(entry.size(), offset + value.size()));
  uefi::StoreBytes(entry, offset, value);
  return EFI_SUCCESS;
}

EFI_STATUS ReadVariableValue(uint32_t index, size_t offset, MutableByteSpan out, bool use_defaults) {
  VARIABLE_CACHE& cache = use_defaults || CurrentCache.empty() ? StandardDefaults : CurrentCache;
  const EFI_STATUS status = ReadVariableCache(cache, index, offset, out);
  const auto language = index == kLanguageVariable && !out.empty() ? StoredLanguageIndex() : std::nullopt;
  if (!language) return status;

  std::fill(out.begin(), out.end(), 0);
  std::copy_n(BytesOf(*language).begin(), std::min(out.size(), sizeof(*language)), out.begin());
  return EFI_SUCCESS;
}

EFI_STATUS WriteVariableValue(uint32_t index, size_t offset, ByteSpan value) {
  if (index >= Variables().size() || value.empty()) return EFI_INVALID_PARAMETER;
  if (CurrentCache.empty()) return EFI_NOT_READY;
  const EFI_STATUS status = ApplyEdit(index, offset, value);
  if (!IsBookkeeping(index)) CallHook(HOOK_CONTROL_VALUE_CHANGED);
  return status;
}

std::optional<uint64_t> ReadVariableNumber(uint32_t index, size_t offset, size_t width, bool use_defaults) {
  uint64_t value = 0;
  const MutableByteSpan bytes = MutableBytesOf(value).first(std::min(width, sizeof(value)));
  if (EFI_ERROR(ReadVariableValue(index, offset, bytes, use_defaults))) return std::nullopt;
  return value;
}

EFI_STATUS WriteVariableNumber(uint32_t index, size_t offset, size_t width, uint64_t value) {
  return WriteVariableValue(index, offset, BytesOf(value).first(std::min(width, sizeof(value))));
}

void RefreshCacheEntry(VARIABLE_CACHE& cache, uint32_t index) {
  ForgetRefusal(index);
  const ByteVector stored = GetSetupVariable(index);
  if (!stored.empty()) LoadEntry(cache, index, stored);
}

void ReloadCachedVariable(uint32_t index) {
  if (CurrentCache.empty() && EFI_ERROR(InitVariableCache())) return;
  RefreshCacheEntry(CurrentCache, index);
}

ByteVector CopyCachedVariable(uint32_t index) { return ToVector(PeekEntry(CurrentCache, index)); }

ByteVector GetVariableCopy(uint32_t index) {
  return PeekEntry(CurrentCache, index).empty() ? GetSetupVariable(index) : CopyCachedVariable(index);
}

bool IsVariableEdited(uint32_t index) {
  const ByteSpan now = PeekEntry(CurrentCache, index);
  const ByteSpan before = PeekEntry(unedited_values, index);
  return !std::equal(now.begin(), now.end(), before.begin(), before.end());
}

void AcceptCachedVariable(uint32_t index) { Entry(unedited_values, index) = CopyCachedVariable(index); }

void RevertCachedVariable(uint32_t index) {
  Entry(CurrentCache, index) = ToVector(PeekEntry(unedited_values, index));
}

std::optional<uint32_t> FindCachedVariable(std::u16string_view name, const EFI_GUID& guid) {
  for (uint32_t index = 0; index < Variables().size(); ++index) {
    if (Variables()[index]->guid == guid && Variables()[index]->name == name) return index;
  }
  return std::nullopt;
}

std::optional<uint32_t> FindFixedIdVariable(uint32_t store_id) {
  for (uint32_t index = 0; index < Variables().size(); ++index) {
    if (Variables()[index]->store_id == store_id) return index;
  }
  return std::nullopt;
}

EFI_STATUS InitVariableCache(const VARIABLE_CACHE& fallback) {
  if (Variables().empty()) return EFI_NOT_READY;
  const ByteSpan known_count =
      PeekEntry(CurrentCache.empty() ? StandardDefaults : CurrentCache, kDynamicPageCountVariable);
  const ByteVector page_count = ToVector(known_count.first(std::min(known_count.size(), sizeof(uint16_t))));

  if (!CurrentCache.empty()) FreeVariableSnapshot();
  FreeVariableCache();
  UpdateSnapshot();
  if (kDynamicPageCountVariable < NvramSnapshot.size()) {
    uefi::StoreBytes(NvramSnapshot[kDynamicPageCountVariable], 0, page_count);
  }

  VARIABLE_CACHE cache = NvramSnapshot;
  for (uint32_t index = 0; index < cache.size(); ++index) {
    // The next save would put the fallback in the place of a value that only failed to be read.
    const ByteSpan substitute = PeekEntry(fallback, index);
    if (cache[index].empty() && !substitute.empty() && IsVariableMissing(index))
      cache[index] = ToVector(substitute);
    MarkDisabledEntries(index, cache[index]);
  }
  unedited_values = cache;
  CurrentCache = std::move(cache);
  return EFI_SUCCESS;
}

void ForgetRefusedStores() { refused_stores.clear(); }

void FreeVariableSnapshot() { NvramSnapshot = VARIABLE_CACHE(); }

void FreeVariableCache() {
  ForgetRefusedStores();
  CurrentCache = VARIABLE_CACHE();
  unedited_values = VARIABLE_CACHE();
}

void ResizeVariableCaches() {
  // A form set taken over or parsed again may publish a store that now answers.
  ForgetRefusedStores();
  for (VARIABLE_CACHE* cache : {&CurrentCache, &StandardDefaults, &ManufacturingDefaults}) {
    if (cache->empty()) continue;
    const size_t known = cache->size();
    cache->resize(Variables().size());
    for (uint32_t index = known; index < cache->size(); ++index) {
      LoadEntry(*cache, index, GetVariableCopy(index));
    }
  }
}

void SetPageDefaults(const PAGE_RECORD& page, uint32_t first_current) {
  for (const CONTROL_RECORD* control : page.controls) {
    const uint32_t index = control->variable;
    // These questions hold a place in a list, not the variable's bytes.
    if (index == kLanguageVariable || index == kBootOrderVariable || index == kLegacyDevOrderVariable)
      continue;
    if (!control->question || control->standard_default.empty()) continue;

    WriteVariableCache(ManufacturingDefaults, index, control->offset, control->manufacturing_default);
    WriteVariableCache(StandardDefaults, index, control->offset, control->standard_default);
    if (index > first_current && !CurrentCache.empty()) {
      WriteVariableCache(CurrentCache, index, control->offset, control->standard_default);
      AcceptCachedVariable(index);
    }
  }
}

}  // namespace engine
