// The variable cache: every question reads and writes its value here, and edits stay here until
// they are saved. It hides whether a variable is stored by name or by another driver.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/ifr/config_string.h"
#include "engine/variables/cache_types.h"
#include "engine/variables/save_batch.h"
#include "uefi/base.h"

namespace engine {

struct PAGE_RECORD;

// The caches of the engine's instance. A cache without any entries has not been built.
VARIABLE_CACHE& CurrentCache();
VARIABLE_CACHE& StandardDefaults();
VARIABLE_CACHE& ManufacturingDefaults();

// Reads the variable from its storage; empty when it cannot be read, or a driver answered for only part of
// it.
std::vector<uint8_t> GetSetupVariable(uint32_t index);
// The same, but a partial answer is taken: `unknown` flags the bytes that the driver left out. Every read of
// a driver's store whose entry is loaded, whoever makes it, is the driver's last answer (TakeFreshAnswer).
EFI_STATUS ReadSetupVariable(uint32_t index, std::vector<uint8_t>& value, ByteMask& unknown);
// Whether its storage has no value, as opposed to one that cannot be read just now.
bool IsVariableMissing(uint32_t index);
// Writes the variable to its storage and reloads its cache entry.
EFI_STATUS SetSetupVariable(uint32_t index, std::span<const uint8_t> data);
// Writes the variable to its storage and leaves the cache alone.
EFI_STATUS StoreSetupVariable(uint32_t index, std::span<const uint8_t> data);
// The same as a write of the batch, but for the bytes flagged in `left_out`, which only a driver's store can
// leave out; once it is made, RefreshStoredLanguage must follow.
SaveBatch::Ticket QueueStorageWrite(SaveBatch& batch, uint32_t index, std::span<const uint8_t> data,
                                    const ByteMask& left_out = {});
// Rereads the platform language after it was written.
void RefreshStoredLanguage(uint32_t index);

// Fills `out` from the current cache, or from the standard defaults. What lies beyond the variable
// reads as zero; bytes that the store's driver did not give are EFI_NOT_READY. The language reads as its u16
// index in LanguageList.
EFI_STATUS ReadVariableValue(uint32_t index, size_t offset, std::span<uint8_t> out,
                             bool use_defaults = false);
// An edit: writes into the current cache and runs the change hook. The language takes an index in
// LanguageList and is stored at once; the three orders take the number to put at a position.
EFI_STATUS WriteVariableValue(uint32_t index, size_t offset, std::span<const uint8_t> value);

// The same for a little-endian number of `width` (at most 8) bytes.
std::optional<uint64_t> ReadVariableNumber(uint32_t index, size_t offset, size_t width,
                                           bool use_defaults = false);
EFI_STATUS WriteVariableNumber(uint32_t index, size_t offset, size_t width, uint64_t value);

// Plain access to any of the caches, without special cases or hooks. A write grows the entry, but not past
// the size of its store: EFI_BAD_BUFFER_SIZE.
EFI_STATUS ReadVariableCache(VARIABLE_CACHE& cache, uint32_t index, size_t offset, std::span<uint8_t> out);
EFI_STATUS WriteVariableCache(VARIABLE_CACHE& cache, uint32_t index, size_t offset,
                              std::span<const uint8_t> value);

// Whether `width` bytes at `offset` lie within the variable's store, where its size is known.
bool FitsVariable(uint32_t index, size_t offset, size_t width);

// Reads the variable from storage again; the entry stays as it is when that fails.
void RefreshCacheEntry(VARIABLE_CACHE& cache, uint32_t index);
void ReloadCachedVariable(uint32_t index);

// The cached bytes; empty when there are none.
std::vector<uint8_t> CopyCachedVariable(uint32_t index);
// The cached bytes, else the stored ones.
std::vector<uint8_t> GetVariableCopy(uint32_t index);

// Whether the cached bytes differ from what they were when they were last loaded or accepted.
bool IsVariableEdited(uint32_t index);
void AcceptCachedVariable(uint32_t index);
// Takes back all edits since then.
void RevertCachedVariable(uint32_t index);
// Empties the entry, edits and all, so that it is loaded from storage when it is next read.
void UnloadCachedVariable(uint32_t index);

// Each byte of a store is one of three: what its driver (or storage) last gave, and nobody has changed since;
// edited, by the user, a driver through the browser, or defaults; or unknown, as neither gave it. A save
// writes only the first two, and never a byte past the store's size.
enum class StoreByte : uint8_t { kGiven, kEdited, kUnknown };
StoreByte GetStoreByte(uint32_t index, size_t at);

// Whether any of the bytes is one that `cache` does not know. The current and the default caches know.
bool HasUnknownBytes(const VARIABLE_CACHE& cache, uint32_t index, size_t offset, size_t width);

// Takes what the store gives now (but for the bytes flagged in `unknown`) as its driver's last answer, and as
// the value of every byte that nobody edited.
void TakeFreshAnswer(uint32_t index, std::span<const uint8_t> stored, const ByteMask& unknown);

// Takes back the edits of `width` bytes at `offset`: they become what storage gives now, else what it gave
// last, or unknown.
void DiscardCachedBytes(uint32_t index, size_t offset, size_t width);
// Gives the variable a store's new size: a smaller one cuts every copy, a larger one adds unknown bytes.
void ResizeCachedStore(uint32_t index, size_t size);
// After a submit has stored `written` (but for the bytes flagged in `left_out`): takes it as the driver's
// last answer. Bytes that were edited since the cache held `before`, as a driver may do through the browser
// while its store is written, stay edited.
void TakeWrittenAnswer(uint32_t index, std::span<const uint8_t> before, std::span<const uint8_t> written,
                       const ByteMask& left_out);
// After `written` (but for the bytes flagged in `left_out`) has been stored: reads the store again, or where
// it cannot be read takes the written bytes as given. Bytes that were edited since the cache held `before`
// stay edited.
void SettleWrittenVariable(uint32_t index, std::span<const uint8_t> before, std::span<const uint8_t> written,
                           const ByteMask& left_out);

// What a save may write of the variable: its cached bytes, but for those flagged in `left_out`, which neither
// storage nor the user gave. Where the cache has such bytes, the store is read again first; an error when
// that read fails, but for a driver's store without a value yet.
EFI_STATUS GetStoreImage(uint32_t index, std::vector<uint8_t>& bytes, ByteMask& left_out);

// A store reached through its driver's configuration code, as other drivers' stores are. Each write of one
// may have effects of its own, so a save writes it only when it was edited, or when its driver asked for a
// submit.
bool IsRoutedStore(uint32_t index);
void RequestStoreSubmit(EFI_HII_HANDLE hii_handle);
bool IsSubmitRequested(uint32_t index);
void ForgetSubmitRequests();

// The index of the first variable with that name.
std::optional<uint32_t> FindCachedVariable(std::u16string_view name, const EFI_GUID& guid);

// The store whose owner wants to know that a save needs a reset.
inline constexpr uint32_t kOverclockingStoreId = 0xF017;
std::optional<uint32_t> FindFixedIdVariable(uint32_t store_id = kOverclockingStoreId);

// Builds the current cache from storage; `fallback` supplies the variables that are missing.
EFI_STATUS InitVariableCache(const VARIABLE_CACHE& fallback = {});
void FreeVariableSnapshot();
void FreeVariableCache();
// A driver store that refused to be read is not asked again until the cache is built again, the store
// is reloaded, or this is called: after a call into a driver's configuration code other than a read,
// which may have made the store readable.
void ForgetRefusedStores();
// Gives the current and default caches, where built, one entry for each live variable. The new
// entries get the stored value.
void ResizeVariableCaches();

// Copies the defaults of a page's controls into both default caches, and the standard ones also
// into the current cache for variables above `first_current`.
void SetPageDefaults(const PAGE_RECORD& page, uint32_t first_current = UINT32_MAX);

}  // namespace engine
