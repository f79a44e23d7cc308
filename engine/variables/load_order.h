// BootOrder and DriverOrder in the variable cache. There, the list's disabled marker stands in the
// position of each option that is neither active nor hidden.
#pragma once

#include <optional>

#include "engine/upcalls.h"
#include "engine/variables/save_batch.h"
#include "uefi/bytes.h"

namespace engine {

// Which options the variable orders, if any.
std::optional<LoadOptionKind> LoadOrderKind(uint32_t index);

// Whether it is one of those, or LegacyDevOrder.
bool IsOrderVariable(uint32_t index);

// The order after the user chose `number` for `position`: it swaps with the option there, disables that
// one or is enabled itself. Nothing when the order has no such position.
std::optional<ByteVector> EditLoadOrderEntry(const LoadOptionList& list, ByteSpan order, size_t position,
                                             uint16_t number);

// Puts the markers into one of the three orders as it came from storage. Leaves other variables alone.
void MarkDisabledEntries(uint32_t index, MutableByteSpan bytes);

// Queues the cached order, and in each option whether it is active. Does nothing before the options were
// scanned. The ticket of the order's own write.
SaveBatch::Ticket SaveLoadOrder(SaveBatch& batch, LoadOptionKind kind, ByteSpan cached);

// Queues the deletion of the options that were deleted in setup, once `order_write` has stored an order
// without them. One that stays waits for the next save.
void EraseDeletedLoadOptions(SaveBatch& batch, LoadOptionKind kind, SaveBatch::Ticket order_write);

// The groups {u32 device type, u16 length, u16 devices...} of a LegacyDevOrder image, up to a damaged one.
std::vector<ByteSpan> LegacyGroups(ByteSpan image);
inline constexpr size_t kLegacyGroupHeaderSize = 6;

// Puts the device count of CurrentLegacyGroup back into its variable, after the cache was overwritten.
void RestoreLegacyDeviceCount();

}  // namespace engine
