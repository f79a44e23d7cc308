// Owners of memory from the boot-services pool.
#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "uefi/bytes.h"
#include "uefi/system_table.h"

namespace uefi {

struct PoolDeleter {
  void operator()(const void* memory) const { gBS->FreePool(const_cast<void*>(memory)); }
};

// Owns what a firmware call allocated for its caller.
template <class T>
using PoolPtr = std::unique_ptr<T, PoolDeleter>;

// Bytes in the pool. Unlike a vector's, their allocation can fail and be reported, so this is the
// home of everything whose size comes from outside.
class Buffer {
 public:
  Buffer() = default;
  Buffer(Buffer&& other) noexcept : data_(std::move(other.data_)), size_(std::exchange(other.size_, 0)) {}
  Buffer& operator=(Buffer&& other) noexcept;

  // Zeroed bytes, or nothing when the pool is exhausted.
  static std::optional<Buffer> Allocate(size_t size, EFI_MEMORY_TYPE type = EfiBootServicesData);
  static std::optional<Buffer> CopyOf(ByteSpan bytes);

  // Takes over pool memory that a firmware call allocated.
  static Buffer Adopt(void* memory, size_t size);

  uint8_t* data() { return data_.get(); }
  const uint8_t* data() const { return data_.get(); }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  uint8_t* begin() { return data(); }
  uint8_t* end() { return data() + size_; }
  const uint8_t* begin() const { return data(); }
  const uint8_t* end() const { return data() + size_; }

  // Forgets the bytes from `size` on.
  void Truncate(size_t size);

  // Hands the memory to another driver, which frees it with FreePool.
  uint8_t* Release();

 private:
  PoolPtr<uint8_t> data_;
  size_t size_ = 0;
};

// A NUL-terminated copy for another driver to free, or null when the pool is exhausted.
char16_t* NewPoolString(std::u16string_view text);

// The text of a string that a firmware call allocated, which is freed. Null gives an empty text.
std::u16string TakePoolString(char16_t* text);

}  // namespace uefi
