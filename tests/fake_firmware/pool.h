// Pool and page memory. Blocks come from the host's heap, so the address sanitizer guards them.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "tests/fake_firmware/slot.h"
#include "uefi/system_table.h"

namespace fake {

class Pool : public Part<Pool> {
 public:
  explicit Pool(EFI_BOOT_SERVICES& services);
  ~Pool();

  size_t OutstandingBytes() const;
  size_t OutstandingBlocks() const;

  // Lets `count` more allocations succeed; all later ones fail.
  void FailAfter(size_t count) { allocations_left_ = count; }
  // Refuses every allocation of more than `size` bytes.
  void FailAbove(size_t size) { largest_ = size; }
  void StopFailing();

  // For fakes that hand out memory for the caller to free. Null when the pool is exhausted.
  void* Allocate(size_t size);
  void* Copy(const void* data, size_t size);
  char16_t* Copy(std::u16string_view text);
  template <typename T>
  T* CopyArray(std::span<const T> items) {
    return static_cast<T*>(Copy(items.data(), items.size_bytes()));
  }

 private:
  enum class Kind { kPool, kPages };
  struct Blocks;
  static constexpr size_t kMachineMemory = size_t{1} << 30;

  void* Take(size_t size, Kind kind);
  EFI_STATUS AllocatePool(EFI_MEMORY_TYPE type, size_t size, void** buffer);
  EFI_STATUS FreePool(void* buffer);
  EFI_STATUS AllocatePages(EFI_ALLOCATE_TYPE how, EFI_MEMORY_TYPE type, size_t pages, uint64_t* address);
  EFI_STATUS FreePages(uint64_t address, size_t pages);

  std::unique_ptr<Blocks> blocks_;
  size_t allocations_left_ = SIZE_MAX;
  size_t largest_ = kMachineMemory;
};

}  // namespace fake
