#include "engine/variables/cache.h"

#include <algorithm>

#include "engine/core/driver_instance.h"
#include "engine/core/hooks.h"
#include "engine/data/engine_state.h"
#include "engine/data/model.h"
#include "engine/ifr/config_routing.h"
#include "engine/strings/languages.h"
#include "engine/variables/load_order.h"
#include "uefi/variables.h"

namespace engine {
namespace {

CacheState& Cache() { return EngineState::Current().variables; }

bool HasRefused(uint32_t index) {
  const std::vector<bool>& refused = Cache().refused_stores;
  return index < refused.size() && refused[index];
}

void RememberRefusal(uint32_t index) {
  const VARIABLE_RECORD* record = GetVariableRecord(index);
  if (!record || record->Has(kVariableNoStorage) || IsDirectNvramVariable(index, *record)) return;
  std::vector<bool>& refused = Cache().refused_stores;
  if (index >= refused.size()) refused.resize(index + 1);
  refused[index] = true;
}

void ForgetRefusal(uint32_t index) {
  std::vector<bool>& refused = Cache().refused_stores;
  if (index < refused.size()) refused[index] = false;
}

ByteSpan PeekEntry(const VARIABLE_CACHE& cache, uint32_t index) {
  return index < cache.size() ? ByteSpan(cache[index]) : ByteSpan();
}

template <class Entries>
auto& Entry(Entries& cache, uint32_t index) {
  if (index >= cache.size()) cache.resize(std::max<size_t>(index + 1, Variables().size()));
  return cache[index];
}

const ByteMask& PeekMask(const std::vector<ByteMask>& masks, uint32_t index) {
  static const ByteMask kNone;
  return index < masks.size() ? masks[index] : kNone;
}

// The flags of the bytes that a cache does not know; none for the snapshot and the unedited copy.
std::vector<ByteMask>* UnknownBytesOf(const VARIABLE_CACHE& cache) {
  CacheState& state = Cache();
  if (&cache == &state.current) return &state.unknown_bytes;
  if (&cache == &state.standard_defaults) return &state.standard_unknown_bytes;
  if (&cache == &state.manufacturing_defaults) return &state.manufacturing_unknown_bytes;
  return nullptr;
}

bool AnyFlagSet(const ByteMask& mask, size_t offset, size_t width) {
  for (size_t at = offset; at < std::min(mask.size(), offset + width); ++at) {
    if (mask[at]) return true;
  }
  return false;
}

void SetFlag(ByteMask& mask, size_t at, bool set) {
  if (set && at >= mask.size()) mask.resize(at + 1);
  if (at < mask.size()) mask[at] = set;
}

void ClearFlags(ByteMask& mask, size_t offset, size_t width) {
  for (size_t at = offset; at < std::min(mask.size(), offset + width); ++at) mask[at] = false;
  if (!AnyFlagSet(mask, 0, mask.size())) mask.clear();
}

// Whether the store's size bounds the variable. The engine builds the orders, the language and the user
// defaults whole, as long as their contents need, whatever size a form declares for them.
bool HasStoreSize(uint32_t index) {
  const VARIABLE_RECORD* record = GetVariableRecord(index);
  return record && record->size != 0 && !IsOrderVariable(index) && index != kLanguageVariable &&
         index != kUserDefaultsVariable;
}

// A variable stored by name is written whole, so one that is shorter than its store takes the defaults of the
// bytes that it lacks, and zeros beyond them: a save then writes it at its right size.
void CompleteFromDefaults(uint32_t index, ByteVector& value) {
  const VARIABLE_RECORD* record = GetVariableRecord(index);
  if (!HasStoreSize(index) || value.empty() || value.size() >= record->size || IsRoutedStore(index)) return;
  const size_t stored = value.size();
  value.resize(record->size);
  const ByteSpan defaults = PeekEntry(Cache().standard_defaults, index);
  if (defaults.size() > stored) {
    const ByteSpan lacking = defaults.subspan(stored, std::min(defaults.size(), value.size()) - stored);
    uefi::StoreBytes(value, stored, lacking);
  }
}

// Copies, so that a buffer handed out by the setup services stays where it is.
void LoadEntry(VARIABLE_CACHE& cache, uint32_t index, const ByteVector& value, const ByteMask& unknown = {}) {
  Entry(cache, index) = value;
  if (&cache != &Cache().current) return;
  Entry(Cache().unknown_bytes, index) = unknown;
  CompleteFromDefaults(index, cache[index]);
  // An order without its markers would have the next save enable every option.
  if (State().InSetup) MarkDisabledEntries(index, cache[index]);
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
  for (size_t i = 0; i < LanguageList().size(); ++i) {
    if (LanguageList()[i].code == code) return i;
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
  if (index == kLanguageVariable && number < LanguageList().size()) {
    Entry(Cache().current, index) = ByteWriter().AsciiString(LanguageList()[number].code).Take();
    return SetSetupVariable(index, CopyCachedVariable(index));
  }
  if (const auto order = EditedOrder(index, offset, number))
    return WriteVariableCache(Cache().current, index, 0, *order);
  return WriteVariableCache(Cache().current, index, offset, value);
}

// EFI_NOT_FOUND when storage has no value; any other error when it may have one. `unknown` flags the bytes
// that a driver left out of its answer.
EFI_STATUS ReadStorage(uint32_t index, ByteVector& value, ByteMask& unknown) {
  unknown.clear();
  VARIABLE_RECORD* record = GetVariableRecord(index);
  if (!record) return EFI_NOT_FOUND;
  if (record->Has(kVariableNoStorage)) {
    const ByteSpan cached = PeekEntry(Cache().current, index);
    value = cached.empty() ? ByteVector(record->size) : ToVector(cached);
    return value.empty() ? EFI_NOT_FOUND : EFI_SUCCESS;
  }
  // Only EFI_NOT_FOUND says that there is no value: a store that failed to answer may still hold one.
  if (!IsDirectNvramVariable(index, *record)) {
    const EFI_STATUS status = ExtractConfigValue(*record, 0, record->size, value, &unknown);
    // Whatever reads a driver's store, the cache takes the answer for the bytes that nobody edited.
    if (status == EFI_SUCCESS && !PeekEntry(Cache().current, index).empty())
      TakeFreshAnswer(index, value, unknown);
    return status;
  }

  uefi::Variable stored;
  const EFI_STATUS status = uefi::ReadVariable(record->name.c_str(), record->guid, stored);
  if (EFI_ERROR(status)) return status;
  record->attributes = stored.attributes;
  value = std::move(stored.data);
  return EFI_SUCCESS;
}

// Reading every store through its driver is slow, so the graphical front end makes do with the last reading.
void UpdateSnapshot() {
  CacheState& state = Cache();
  if (state.nvram_snapshot.size() == Variables().size() && State().PostState > POST_STATE::kInSetup) return;
  VARIABLE_CACHE snapshot(Variables().size());
  std::vector<ByteMask> unknown(Variables().size());
  for (uint32_t index = 0; index < Variables().size(); ++index)
    ReadStorage(index, snapshot[index], unknown[index]);
  state.nvram_snapshot = std::move(snapshot);
  state.snapshot_unknown_bytes = std::move(unknown);
}

// A driver may set its store through the browser while it is being written: that is an edit still to be
// saved, not to be replaced by what storage holds. `now` is the cache as the write left it.
void KeepChangesSince(uint32_t index, ByteSpan before, ByteSpan now, const ByteMask& now_unknown) {
  for (size_t at = 0; at < now.size(); ++at) {
    const bool changed = at >= before.size() || now[at] != before[at];
    if (changed && !(at < now_unknown.size() && now_unknown[at]))
      WriteVariableCache(Cache().current, index, at, now.subspan(at, 1));
  }
}

}  // namespace

VARIABLE_CACHE& CurrentCache() { return Cache().current; }
VARIABLE_CACHE& StandardDefaults() { return Cache().standard_defaults; }
VARIABLE_CACHE& ManufacturingDefaults() { return Cache().manufacturing_defaults; }

EFI_STATUS ReadSetupVariable(uint32_t index, ByteVector& value, ByteMask& unknown) {
  return ReadStorage(index, value, unknown);
}

ByteVector GetSetupVariable(uint32_t index) {
  ByteVector value;
  ByteMask unknown;
  return ReadStorage(index, value, unknown) == EFI_SUCCESS && unknown.empty() ? value : ByteVector();
}

bool IsVariableMissing(uint32_t index) {
  ByteVector value;
  ByteMask unknown;
  return ReadStorage(index, value, unknown) == EFI_NOT_FOUND;
}

SaveBatch::Ticket QueueStorageWrite(SaveBatch& batch, uint32_t index, ByteSpan data,
                                    const ByteMask& left_out) {
  const VARIABLE_RECORD* record = GetVariableRecord(index);
  if (!record || data.empty()) return batch.Failed(EFI_INVALID_PARAMETER);
  if (record->Has(kVariableNeverWritten | kVariableNoStorage)) return std::nullopt;
  if (!IsDirectNvramVariable(index, *record)) {
    auto configuration = BuildRouteConfig(*record, data, left_out);
    return configuration ? batch.Route(*record, std::move(*configuration)) : batch.Failed(EFI_NOT_FOUND);
  }
  // A variable stored by name can only be written whole.
  if (AnyFlagSet(left_out, 0, left_out.size())) return batch.Failed(EFI_NOT_READY);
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
  ByteMask unknown;
  if (entry.empty()) {
    if (HasRefused(index)) return EFI_INVALID_PARAMETER;
    if (EFI_ERROR(ReadStorage(index, stored, unknown))) RememberRefusal(index);
    if (stored.empty()) return EFI_INVALID_PARAMETER;
    // Only the current cache keeps track of unknown bytes.
    if (!cache.empty() && (unknown.empty() || &cache == &Cache().current))
      LoadEntry(cache, index, stored, unknown);
    entry = stored;
  } else if (const std::vector<ByteMask>* masks = UnknownBytesOf(cache)) {
    unknown = PeekMask(*masks, index);
  }
  if (AnyFlagSet(unknown, offset, out.size())) return EFI_NOT_READY;
  // A driver's store that holds less than its size, as one made from defaults may, has not given the rest.
  if (&cache == &Cache().current && offset + out.size() > entry.size() && IsRoutedStore(index) &&
      offset < GetVariableRecord(index)->size)
    return EFI_NOT_READY;
  if (offset < entry.size())
    std::copy_n(&entry[offset], std::min(out.size(), entry.size() - offset), out.begin());
  return EFI_SUCCESS;
}

bool FitsVariable(uint32_t index, size_t offset, size_t width) {
  return !HasStoreSize(index) || offset + width <= GetVariableRecord(index)->size;
}

EFI_STATUS WriteVariableCache(VARIABLE_CACHE& cache, uint32_t index, size_t offset, ByteSpan value) {
  if (index >= Variables().size() || value.empty()) return EFI_INVALID_PARAMETER;
  // Growing the entry past its store would have a save write bytes that the store does not have.
  if (!FitsVariable(index, offset, value.size())) return EFI_BAD_BUFFER_SIZE;
  // Zeros must not stand in for stored bytes that were never loaded.
  if (&cache == &Cache().current && PeekEntry(cache, index).empty()) {
    ByteVector stored;
    ByteMask unknown;
    const EFI_STATUS status = ReadStorage(index, stored, unknown);
    if (IsRoutedStore(index) && (EFI_ERROR(status) || stored.empty())) {
      // The edit is kept, and only it: a driver's store that has no value yet, or did not answer, may have
      // one by the save, which reads it again and writes the edit over what it finds.
      const size_t size = GetVariableRecord(index)->size;
      LoadEntry(cache, index, ByteVector(size), ByteMask(size, true));
    } else if (status == EFI_SUCCESS || status == EFI_NOT_FOUND) {
      LoadEntry(cache, index, stored, unknown);
    } else {
      return status;
    }
  }
  ByteVector& entry = Entry(cache, index);
  std::vector<ByteMask>* masks = UnknownBytesOf(cache);
  // Zeros that make room in a driver's store are no value of it.
  if (masks && entry.size() < offset && IsRoutedStore(index)) {
    ByteMask& unknown = Entry(*masks, index);
    unknown.resize(entry.size(), false);
    unknown.resize(offset, true);
  }
  entry.resize(std::max(entry.size(), offset + value.size()));
  uefi::StoreBytes(entry, offset, value);
  if (masks) ClearFlags(Entry(*masks, index), offset, value.size());
  return EFI_SUCCESS;
}

EFI_STATUS ReadVariableValue(uint32_t index, size_t offset, MutableByteSpan out, bool use_defaults) {
  VARIABLE_CACHE& cache =
      use_defaults || Cache().current.empty() ? Cache().standard_defaults : Cache().current;
  const EFI_STATUS status = ReadVariableCache(cache, index, offset, out);
  const auto language = index == kLanguageVariable && !out.empty() ? StoredLanguageIndex() : std::nullopt;
  if (!language) return status;

  std::fill(out.begin(), out.end(), 0);
  std::copy_n(BytesOf(*language).begin(), std::min(out.size(), sizeof(*language)), out.begin());
  return EFI_SUCCESS;
}

EFI_STATUS WriteVariableValue(uint32_t index, size_t offset, ByteSpan value) {
  if (index >= Variables().size() || value.empty()) return EFI_INVALID_PARAMETER;
  if (Cache().current.empty()) return EFI_NOT_READY;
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
  ByteVector stored;
  ByteMask unknown;
  if (ReadStorage(index, stored, unknown) == EFI_SUCCESS && !stored.empty())
    LoadEntry(cache, index, stored, unknown);
}

void ReloadCachedVariable(uint32_t index) {
  if (Cache().current.empty() && EFI_ERROR(InitVariableCache())) return;
  RefreshCacheEntry(Cache().current, index);
}

ByteVector CopyCachedVariable(uint32_t index) { return ToVector(PeekEntry(Cache().current, index)); }

ByteVector GetVariableCopy(uint32_t index) {
  return PeekEntry(Cache().current, index).empty() ? GetSetupVariable(index) : CopyCachedVariable(index);
}

bool IsVariableEdited(uint32_t index) {
  const CacheState& state = Cache();
  const ByteSpan now = PeekEntry(state.current, index);
  const ByteSpan before = PeekEntry(state.unedited_values, index);
  // Writing a byte that was unknown is an edit, even where it holds what stood in for it.
  return !std::equal(now.begin(), now.end(), before.begin(), before.end()) ||
         PeekMask(state.unknown_bytes, index) != PeekMask(state.unedited_unknown_bytes, index);
}

void AcceptCachedVariable(uint32_t index) {
  CacheState& state = Cache();
  Entry(state.unedited_values, index) = CopyCachedVariable(index);
  Entry(state.unedited_unknown_bytes, index) = PeekMask(state.unknown_bytes, index);
}

void RevertCachedVariable(uint32_t index) {
  CacheState& state = Cache();
  Entry(state.current, index) = ToVector(PeekEntry(state.unedited_values, index));
  Entry(state.unknown_bytes, index) = PeekMask(state.unedited_unknown_bytes, index);
}

void UnloadCachedVariable(uint32_t index) {
  CacheState& state = Cache();
  Entry(state.current, index).clear();
  Entry(state.unknown_bytes, index).clear();
  AcceptCachedVariable(index);
}

EFI_STATUS GetStoreImage(uint32_t index, ByteVector& bytes, ByteMask& left_out) {
  if (AnyFlagSet(PeekMask(Cache().unknown_bytes, index), 0, SIZE_MAX)) {
    ByteVector stored;
    ByteMask unknown;
    const EFI_STATUS status = ReadStorage(index, stored, unknown);
    // A driver's store without a value yet takes the bytes that were edited, and no others.
    if (EFI_ERROR(status) && !(status == EFI_NOT_FOUND && IsRoutedStore(index))) return status;
  }
  bytes = CopyCachedVariable(index);
  left_out = PeekMask(Cache().unknown_bytes, index);
  if (!AnyFlagSet(left_out, 0, left_out.size())) left_out.clear();
  return EFI_SUCCESS;
}

void TakeFreshAnswer(uint32_t index, ByteSpan stored, const ByteMask& stored_unknown) {
  CacheState& state = Cache();
  ByteVector& now = Entry(state.current, index);
  ByteVector& given = Entry(state.unedited_values, index);
  ByteMask& unknown = Entry(state.unknown_bytes, index);
  ByteMask& given_unknown = Entry(state.unedited_unknown_bytes, index);
  for (size_t at = 0; at < std::min(now.size(), stored.size()); ++at) {
    if (at < stored_unknown.size() && stored_unknown[at]) continue;
    // The driver, or someone else, may have changed what nobody edited since the cache read it.
    const bool edited = GetStoreByte(index, at) == StoreByte::kEdited;
    // The bytes that growing the last answer puts before this one are none that the driver gave.
    for (size_t gap = given.size(); gap < at; ++gap) SetFlag(given_unknown, gap, true);
    if (at >= given.size()) given.resize(at + 1);
    given[at] = stored[at];
    SetFlag(given_unknown, at, false);
    if (edited) continue;
    now[at] = stored[at];
    SetFlag(unknown, at, false);
  }
  ClearFlags(unknown, 0, 0);
  ClearFlags(given_unknown, 0, 0);
}

bool HasUnknownBytes(const VARIABLE_CACHE& cache, uint32_t index, size_t offset, size_t width) {
  const std::vector<ByteMask>* masks = UnknownBytesOf(cache);
  return masks && AnyFlagSet(PeekMask(*masks, index), offset, width);
}

StoreByte GetStoreByte(uint32_t index, size_t at) {
  const CacheState& state = Cache();
  const ByteSpan now = PeekEntry(state.current, index);
  const ByteSpan given = PeekEntry(state.unedited_values, index);
  const ByteMask& unknown = PeekMask(state.unknown_bytes, index);
  const ByteMask& given_unknown = PeekMask(state.unedited_unknown_bytes, index);
  if (at >= now.size() || (at < unknown.size() && unknown[at])) return StoreByte::kUnknown;
  const bool was_given = at < given.size() && !(at < given_unknown.size() && given_unknown[at]);
  return was_given && given[at] == now[at] ? StoreByte::kGiven : StoreByte::kEdited;
}

void DiscardCachedBytes(uint32_t index, size_t offset, size_t width) {
  CacheState& state = Cache();
  // The read refreshes what nobody edited.
  ByteVector stored;
  ByteMask stored_unknown;
  ReadStorage(index, stored, stored_unknown);
  ByteVector& now = Entry(state.current, index);
  const ByteVector& given = Entry(state.unedited_values, index);
  ByteMask& unknown = Entry(state.unknown_bytes, index);
  const ByteMask& given_unknown = PeekMask(state.unedited_unknown_bytes, index);
  for (size_t at = offset; at < std::min(offset + width, std::max(now.size(), given.size())); ++at) {
    if (at >= now.size()) now.resize(at + 1);
    now[at] = at < given.size() ? given[at] : 0;
    SetFlag(unknown, at, at >= given.size() || (at < given_unknown.size() && given_unknown[at]));
  }
  ClearFlags(unknown, 0, 0);
}

void ResizeCachedStore(uint32_t index, size_t size) {
  CacheState& state = Cache();
  for (VARIABLE_CACHE* cache :
       {&state.current, &state.unedited_values, &state.standard_defaults, &state.manufacturing_defaults}) {
    if (index < cache->size() && (*cache)[index].size() > size) (*cache)[index].resize(size);
  }
  for (std::vector<ByteMask>* masks : {&state.unknown_bytes, &state.unedited_unknown_bytes,
                                       &state.standard_unknown_bytes, &state.manufacturing_unknown_bytes}) {
    if (index >= masks->size() || (*masks)[index].size() <= size) continue;
    (*masks)[index].resize(size);
    ClearFlags((*masks)[index], 0, 0);
  }
  // The bytes that a larger store adds are unknown until its driver gives them.
  const std::pair<VARIABLE_CACHE*, std::vector<ByteMask>*> copies[] = {
      {&state.current, &state.unknown_bytes}, {&state.unedited_values, &state.unedited_unknown_bytes}};
  for (const auto& [cache, masks] : copies) {
    ByteVector& bytes = Entry(*cache, index);
    if (bytes.empty() || bytes.size() >= size) continue;
    ByteMask& unknown = Entry(*masks, index);
    unknown.resize(bytes.size(), false);
    unknown.resize(size, true);
    bytes.resize(size);
  }
}

void TakeWrittenAnswer(uint32_t index, ByteSpan before, ByteSpan written, const ByteMask& left_out) {
  const ByteVector now = CopyCachedVariable(index);
  const ByteMask now_unknown = PeekMask(Cache().unknown_bytes, index);
  TakeFreshAnswer(index, written, left_out);
  KeepChangesSince(index, before, now, now_unknown);
}

void SettleWrittenVariable(uint32_t index, ByteSpan before, ByteSpan written, const ByteMask& left_out) {
  CacheState& state = Cache();
  const ByteVector now = CopyCachedVariable(index);
  const ByteMask now_unknown = PeekMask(state.unknown_bytes, index);
  ForgetRefusal(index);
  ByteVector stored;
  ByteMask unknown;
  if (ReadStorage(index, stored, unknown) == EFI_SUCCESS && !stored.empty()) {
    LoadEntry(state.current, index, stored, unknown);
  } else {
    // Storage cannot say what it holds now, so the written bytes stand for it.
    ByteVector& given = Entry(state.unedited_values, index);
    ByteMask& given_unknown = Entry(state.unedited_unknown_bytes, index);
    for (size_t at = given.size(); at < written.size(); ++at) SetFlag(given_unknown, at, true);
    given.resize(std::max(given.size(), written.size()));
    for (size_t at = 0; at < written.size(); ++at) {
      if (at < left_out.size() && left_out[at]) continue;
      given[at] = written[at];
      if (at < given_unknown.size()) given_unknown[at] = false;
    }
    ClearFlags(given_unknown, 0, 0);
    Entry(state.current, index) = now;
    Entry(state.unknown_bytes, index) = now_unknown;
  }
  KeepChangesSince(index, before, now, now_unknown);
}

void RequestStoreSubmit(EFI_HII_HANDLE hii_handle) {
  std::vector<EFI_HII_HANDLE>& submitting = Cache().submitting_form_sets;
  if (hii_handle && std::ranges::find(submitting, hii_handle) == submitting.end())
    submitting.push_back(hii_handle);
}

bool IsSubmitRequested(uint32_t index) {
  const VARIABLE_RECORD* record = GetVariableRecord(index);
  return record && std::ranges::count(Cache().submitting_form_sets, record->hii_handle) > 0;
}

void ForgetSubmitRequests() { Cache().submitting_form_sets.clear(); }

bool IsRoutedStore(uint32_t index) {
  const VARIABLE_RECORD* record = GetVariableRecord(index);
  return record && !record->Has(kVariableNoStorage) && !IsDirectNvramVariable(index, *record);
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
  CacheState& state = Cache();
  const ByteSpan known_count =
      PeekEntry(state.current.empty() ? state.standard_defaults : state.current, kDynamicPageCountVariable);
  const ByteVector page_count = ToVector(known_count.first(std::min(known_count.size(), sizeof(uint16_t))));

  if (!state.current.empty()) FreeVariableSnapshot();
  FreeVariableCache();
  UpdateSnapshot();
  if (kDynamicPageCountVariable < state.nvram_snapshot.size()) {
    uefi::StoreBytes(state.nvram_snapshot[kDynamicPageCountVariable], 0, page_count);
  }

  VARIABLE_CACHE cache = state.nvram_snapshot;
  std::vector<ByteMask> unknown = state.snapshot_unknown_bytes;
  unknown.resize(cache.size());
  const std::vector<ByteMask>* fallback_unknown = UnknownBytesOf(fallback);
  for (uint32_t index = 0; index < cache.size(); ++index) {
    // The next save would put the fallback in the place of a value that only failed to be read. Where the
    // fallback has no value either, the byte stays unknown.
    const ByteSpan substitute = PeekEntry(fallback, index);
    if (cache[index].empty() && !substitute.empty() && IsVariableMissing(index)) {
      cache[index] = ToVector(substitute);
      if (fallback_unknown) unknown[index] = PeekMask(*fallback_unknown, index);
    }
    CompleteFromDefaults(index, cache[index]);
    MarkDisabledEntries(index, cache[index]);
  }
  state.unedited_values = cache;
  state.current = std::move(cache);
  state.unknown_bytes = std::move(unknown);
  state.unedited_unknown_bytes = state.unknown_bytes;
  return EFI_SUCCESS;
}

void ForgetRefusedStores() { Cache().refused_stores.clear(); }

void FreeVariableSnapshot() {
  CacheState& state = Cache();
  state.nvram_snapshot = VARIABLE_CACHE();
  state.snapshot_unknown_bytes.clear();
}

void FreeVariableCache() {
  ForgetRefusedStores();
  ForgetSubmitRequests();
  CacheState& state = Cache();
  state.current = VARIABLE_CACHE();
  state.unedited_values = VARIABLE_CACHE();
  state.unknown_bytes.clear();
  state.unedited_unknown_bytes.clear();
}

void ResizeVariableCaches() {
  // A form set taken over or parsed again may publish a store that now answers.
  ForgetRefusedStores();
  CacheState& state = Cache();
  for (VARIABLE_CACHE* cache : {&state.current, &state.standard_defaults, &state.manufacturing_defaults}) {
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
    if (!control->question) continue;

    // A kind of default that the question lacks leaves the stored value in its place.
    if (!control->manufacturing_default.empty()) {
      WriteVariableCache(Cache().manufacturing_defaults, index, control->offset,
                         control->manufacturing_default);
    }
    if (control->standard_default.empty()) continue;
    WriteVariableCache(Cache().standard_defaults, index, control->offset, control->standard_default);
    if (index > first_current && !Cache().current.empty()) {
      WriteVariableCache(Cache().current, index, control->offset, control->standard_default);
      AcceptCachedVariable(index);
    }
  }
}

}  // namespace engine
